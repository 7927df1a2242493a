-- The classes' wishes for the times of their lessons (scdl_preference_department): the
-- deletion of the wishes of chosen classes.
create schema if not exists pck_scdl_pref_dep;

-- Deletes every stored wish of the classes named in the array (no other class is touched,
-- whatever its key holds). Needs administration, in a school.
create or replace procedure pck_scdl_pref_dep.scdl_pref_dpts_del(i_dep_list varchar[])
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_admin();
  delete from scdl_preference_department where department_id = any (i_dep_list);
end;
$$;
grant execute on routine pck_scdl_pref_dep.scdl_pref_dpts_del to tavn_user;
