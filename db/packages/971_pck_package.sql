-- The packages an education department received from its schools.
create schema if not exists pck_package;

-- Forgets what the installation accepted from a school whose data were removed: its packages,
-- its registered agents (their keys) and the signatures they sent, so that the school's next
-- package is received as a first one.
create or replace procedure pck_package.package_delete_by_school(i_school_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_crypto.check_school_removal(i_school_id);
  perform from ds_package p where p.school_id = i_school_id for update;
  delete from ds_signature s
   where s.agent_id in (select a.agent_id from ds_agent a where a.school_id = i_school_id)
      or s.pack_id in (select p.pack_id from ds_package p where p.school_id = i_school_id);
  delete from ds_agent a where a.school_id = i_school_id;
  delete from ds_package p where p.school_id = i_school_id;
end;
$$;
grant execute on routine pck_package.package_delete_by_school to tavn_user;
