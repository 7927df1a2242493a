-- The rights on the statistical returns. "Заповнення статистичних звітів" (16): a school's
-- returns made, filled, checked and deleted, their languages and profiles kept (and in an
-- education department, what it changes in its schools' returns). "Прийняття статистичних
-- звітів" (17): an education department accepts, refuses and reopens its schools' returns.
-- Either right (or administration) reads the returns of the schools the installation serves;
-- without one a user sees none of them. The group roles that follow the rights:
-- schema/921_znz_items.sql; the checks: packages/920_pck_znz.sql.
insert into tavn.um_operation (operation_id, operation_name, par_operation_id, operation_group_id)
values (16, 'Заповнення статистичних звітів', null, 3),
       (17, 'Прийняття статистичних звітів', null, 3)
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20932, 'ERR_ZNZ_NO_FILL_RIGHT', 'A return written without "Заповнення статистичних звітів"'),
       (20933, 'ERR_ZNZ_NO_ACCEPT_RIGHT', 'A return''s state changed without "Прийняття статистичних звітів"'),
       (20934, 'ERR_ZNZ_NO_READ_RIGHT', 'A return read without a right on the returns'),
       (20935, 'ERR_ZNZ_NOT_A_NUMBER', 'A number cell of a return given what is not a number')
on conflict do nothing;

-- The returns' rows are read only by the holders of a right on them, and only for the schools
-- the installation serves (pck_znz.has_school_right, as the routines ask). The routines that
-- write them run as the tables' owner and ask the rights themselves.
alter table tavn.znz_item enable row level security;
drop policy if exists znz_item_read on tavn.znz_item;
create policy znz_item_read on tavn.znz_item for select
  using ((select pck_znz.can_read_returns()) and pck_znz.has_school_right(school_id));

do $$
declare
  t text;
begin
  foreach t in array array['znz_report_value', 'znz_rule_result', 'znz_lang',
                           'log_znz_report_value', 'log_znz_item_state'] loop
    execute format('alter table tavn.%I enable row level security', t);
    execute format('drop policy if exists %I on tavn.%I', t || '_read', t);
    -- The items the caller reads (the item's own policy above), read once per statement.
    execute format('create policy %I on tavn.%I for select '
                   'using (item_id in (select zi.item_id from tavn.znz_item zi))',
                   t || '_read', t);
  end loop;
end
$$;

-- The rows of the current item a section prints into its language lines, read with the
-- reader's rights (the policy of znz_lang), not the view's owner's.
alter view tavn.v_znz_lang set (security_invoker = true);
