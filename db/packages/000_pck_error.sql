-- Application errors and the Ukrainian texts of constraint violations.
create schema if not exists pck_error;

-- Oracle's raise_application_error(-20nnn, text): the number travels in the SQLSTATE
-- (U0nnn), and the client shows it as "ORA-20nnn: text". Accepts -20nnn and 20nnn.
create or replace function pck_error.raise_application_error(i_code integer, i_message text)
returns void
language plpgsql
as $$
declare
  v_number integer := abs(i_code) - 20000;
begin
  if v_number not between 0 and 999 then
    raise exception 'raise_application_error: code % is outside -20999..-20000', i_code;
  end if;
  raise exception using errcode = 'U0' || lpad(v_number::text, 3, '0'), message = i_message;
end;
$$;
grant execute on routine pck_error.raise_application_error to tavn_user;

-- Raises an application error by the constant name the client expects, under the number that
-- dict_app_error gives that name, so that one name keeps one number whoever raises it; a name
-- with several numbers raises its first (lowest) one, a name not seeded raises i_fallback.
create or replace function pck_error.raise_named(i_constant varchar, i_message varchar,
                                                 i_fallback integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_code integer;
begin
  select min(e.error_code) into v_code from dict_app_error e
   where upper(e.constant_name) = upper(i_constant);
  perform pck_error.raise_application_error(-coalesce(v_code, abs(i_fallback)), i_message);
end;
$$;
grant execute on routine pck_error.raise_named to tavn_user;

-- The Ukrainian message for a violated constraint: the described text for the name and key,
-- else the text described for the name alone, else a sentence by the constraint's kind when
-- the constraint exists; null for an unknown name.
create or replace function pck_error.ukrainize_constraint(i_constraint_name text,
                                                           i_constraint_key text default null)
returns text
language sql
stable
as $$
  with wanted as (
    select upper(i_constraint_name) as name, coalesce(upper(i_constraint_key), '') as key
  )
  select coalesce(
    (select m.message
       from tavn.dict_constraint_message m, wanted w
      where m.constraint_name = w.name
        and m.constraint_key in (w.key, '')
      order by (m.constraint_key = w.key) desc
      limit 1),
    (select case
              when c.contype in ('p', 'u') then 'Такий запис уже існує.'
              when c.contype = 'f' and w.key = 'DU'
                then 'Запис не можна видалити: на нього посилаються інші записи.'
              when c.contype = 'f' then 'Пов''язаного запису не існує.'
              when c.contype = 'c' then 'Значення не відповідає правилам перевірки.'
            end
       from pg_constraint c, wanted w
      where upper(c.conname) = w.name
      limit 1),
    (select 'Такий запис уже існує.'
       from pg_index i join pg_class ic on ic.oid = i.indexrelid, wanted w
      where i.indisunique and upper(ic.relname) = w.name
      limit 1))
$$;
grant execute on routine pck_error.ukrainize_constraint to tavn_user;

-- The client's constant name of an application error number (20nnn or -20nnn).
create or replace function pck_error.get_constant_by_code(i_error_code integer)
returns text
language sql
stable
as $$
  select e.constant_name from tavn.dict_app_error e where e.error_code = abs(i_error_code)
$$;
grant execute on routine pck_error.get_constant_by_code to tavn_user;

-- Checks a window's list of expected errors ("AK_X,FK_Y:IU,cnstErrZ"): returns the items
-- that name no existing constraint (a foreign key for items with :IU or :DU) and no known
-- application error, joined by ", "; null when every item exists.
create or replace function pck_error.check_errors_existance(i_error_list text)
returns text
language sql
stable
as $$
  select string_agg(items.item, ', ' order by items.ord)
    from (select trim(t.item) as item, t.ord
            from unnest(string_to_array(i_error_list, ',')) with ordinality as t(item, ord)
           where trim(t.item) <> '') items
   where not exists (
           select from pg_constraint c
            where upper(c.conname) = upper(split_part(items.item, ':', 1))
              and (split_part(items.item, ':', 2) = '' or c.contype = 'f'))
     and not exists (
           select from pg_index i join pg_class ic on ic.oid = i.indexrelid
            where i.indisunique
              and split_part(items.item, ':', 2) = ''
              and upper(ic.relname) = upper(items.item))
     and not exists (
           select from tavn.dict_app_error e
            where upper(e.constant_name) = upper(items.item))
$$;
grant execute on routine pck_error.check_errors_existance to tavn_user;
