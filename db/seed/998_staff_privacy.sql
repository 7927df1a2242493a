-- The staff's personal data beyond emp_personal: the birth date, the children under 18 and the
-- notes of the card, the numbers of diplomas, the certificates of state awards and the
-- documents of privileges (a veteran's ID) are read only by the holders of "Облік
-- співробітників" (6), "Редагування особових справ співробітників" (7) or administration,
-- through the group role um_tavn_staff (pck_um_admin_shared.sync_admin_role keeps it so), as
-- pck_employee.can_read_personal answers for emp_personal. Runs after the grants of every
-- program user (990), which it narrows to the other columns.
do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'um_tavn_staff') then
    create role um_tavn_staff nologin;
  end if;
end
$$;
insert into tavn.um_operation_role (role_name, operation_ids) values ('um_tavn_staff', '{1,6,7}')
on conflict (role_name) do update set operation_ids = excluded.operation_ids;
grant usage on schema tavn to um_tavn_staff;

do $$
declare
  r record;
begin
  for r in
    select * from (values
      ('employee', array['date_of_birth', 'child_before_18', 'note']),
      ('emp_education', array['diploma_seria', 'diploma_number']),
      ('emp_gov_award', array['certificate_number']),
      ('emp_privilege', array['doc_series', 'doc_number', 'doc_date', 'doc_name']))
      as t(table_name, personal)
  loop
    execute format('revoke select on tavn.%I from tavn_user', r.table_name);
    execute format('grant select (%s) on tavn.%I to tavn_user',
                   (select string_agg(quote_ident(a.attname), ', ' order by a.attnum)
                      from pg_catalog.pg_attribute a
                     where a.attrelid = format('tavn.%I', r.table_name)::regclass
                       and a.attnum > 0 and not a.attisdropped
                       and a.attname <> all (r.personal)),
                   r.table_name);
    execute format('grant select on tavn.%I to um_tavn_staff', r.table_name);
  end loop;
end
$$;
-- The version of the employee's row is no personal data: every user who may open the card
-- reads it with the card, whose save sends it back (docs/concurrent-edits.md).
grant select (xmin) on tavn.employee to tavn_user;

-- What the staff's windows read of these columns for every user: the values, for a holder of
-- the right; no row, so that the card and the lists show the fields empty, for anybody else.
-- The views read the tables as their owner.
create or replace view tavn.employee_personal with (security_barrier) as
  select e.employee_id, e.date_of_birth, e.child_before_18, e.note
    from tavn.employee e
   where (select pck_employee.can_read_personal()) = 1;
create or replace view tavn.emp_education_diploma with (security_barrier) as
  select ee.emp_education_id, ee.diploma_seria, ee.diploma_number
    from tavn.emp_education ee
   where (select pck_employee.can_read_personal()) = 1;
create or replace view tavn.emp_gov_award_certificate with (security_barrier) as
  select ega.emp_gov_award_id, ega.certificate_number
    from tavn.emp_gov_award ega
   where (select pck_employee.can_read_personal()) = 1;
create or replace view tavn.emp_privilege_document with (security_barrier) as
  select ep.employee_id, ep.privilege_id, ep.doc_series, ep.doc_number, ep.doc_date,
         ep.doc_name
    from tavn.emp_privilege ep
   where (select pck_employee.can_read_personal()) = 1;
alter view tavn.employee_personal owner to tavn_owner;
alter view tavn.emp_education_diploma owner to tavn_owner;
alter view tavn.emp_gov_award_certificate owner to tavn_owner;
alter view tavn.emp_privilege_document owner to tavn_owner;
grant select on tavn.employee_personal, tavn.emp_education_diploma,
                tavn.emp_gov_award_certificate, tavn.emp_privilege_document to tavn_user;

-- Members that the rights already name (a database loaded into a server that has the users).
select pck_um_admin_shared.sync_admin_role();
