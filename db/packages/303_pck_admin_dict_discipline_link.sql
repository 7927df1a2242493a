-- The links between disciplines (a sub-discipline under an over-discipline, such as the
-- languages under "Іноземна мова"): the discipline links window switches a link's used flag.
-- Links are neither added nor removed there. Administrators of a school's installation only,
-- as for every dictionary.
create or replace procedure pck_admin_dict.dict_discipline_link_update(
  i_over_discipline_id integer, i_sub_discipline_id integer, i_is_used integer,
  i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
begin
  perform pck_admin_dict.check_dictionary_right();
  -- The link as the window read it (docs/concurrent-edits.md).
  select l.xmin::text into v_version
    from dict_discipline_link l
   where l.over_discipline_id = i_over_discipline_id
     and l.sub_discipline_id = i_sub_discipline_id
     for update;
  perform pck_row_version.check_version(i_row_version, coalesce(v_version, ''));
  update dict_discipline_link
     set is_used = pck_admin_dict.is_used_value(i_is_used)
   where over_discipline_id = i_over_discipline_id
     and sub_discipline_id = i_sub_discipline_id
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_discipline_link_update to tavn_user;

comment on procedure pck_admin_dict.dict_discipline_link_update(integer, integer, integer,
                                                                varchar) is
  'Switches the used flag of a link between two disciplines (administrators of a school)';
