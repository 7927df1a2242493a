-- The school's orders name pupils and employees with their personal data (an admission order:
-- the pupils' names, keys and birth dates), so they are read only by the holders of "Накази"
-- (12), "Підготовка наказів" (13), "Шаблони параграфів наказів" (14) or administration who
-- also read the pupils and the staff (um_tavn_pupil, um_tavn_staff): the members of
-- um_tavn_order, which pck_um_admin_shared.sync_admin_role keeps so. Nobody reads through an
-- order what the pupil's or the employee's card would refuse him. um_tavn_order_edit and
-- um_tavn_order_templ hold those who may prepare orders and keep the paragraph templates
-- (pck_order.check_prepare_right, check_template_right). Runs after the grants of every
-- program user (990) and the pupils' and staff's roles (995, 998).
do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'um_tavn_order') then
    create role um_tavn_order nologin;
  end if;
  if not exists (select from pg_catalog.pg_roles where rolname = 'um_tavn_order_edit') then
    create role um_tavn_order_edit nologin;
  end if;
  if not exists (select from pg_catalog.pg_roles where rolname = 'um_tavn_order_templ') then
    create role um_tavn_order_templ nologin;
  end if;
end
$$;
insert into tavn.um_operation_role (role_name, operation_ids, required_roles)
values ('um_tavn_order', '{1,12,13,14}', '{um_tavn_pupil,um_tavn_staff}'),
       ('um_tavn_order_edit', '{1,13}', '{um_tavn_order}'),
       ('um_tavn_order_templ', '{1,14}', '{um_tavn_order}')
on conflict (role_name) do update
  set operation_ids = excluded.operation_ids, required_roles = excluded.required_roles;
grant usage on schema tavn to um_tavn_order;

revoke select on tavn.order_tbl, tavn.order_paragraph, tavn.order_paragraph_parameter,
                 tavn.order_approve, tavn.order_state_move
  from tavn_user;
grant select on tavn.order_tbl, tavn.order_paragraph, tavn.order_paragraph_parameter,
                tavn.order_approve, tavn.order_state_move
  to um_tavn_order;

-- Members that the rights already name (a database loaded into a server that has the users).
select pck_um_admin_shared.sync_admin_role();
