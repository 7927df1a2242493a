-- Oracle objects the client's statements name.

-- Placeholder selects read "rowid" from dual as well ("select rowid, ' ' check_comment ...
-- from dual where 1 = 0"); this view comes before orafce's oracle.dual on the search path.
create or replace view tavn.dual as
select 'X'::varchar(1) as dummy, 1::bigint as rowid;

-- The roles the logged-on user holds, directly or through other roles, in upper case as
-- Oracle names them.
create or replace view tavn.session_roles as
select upper(r.rolname)::varchar(128) as role
  from pg_roles r
 where r.rolname <> current_user
   and r.rolname !~ '^pg_'
   and pg_has_role(current_user, r.oid, 'MEMBER');
