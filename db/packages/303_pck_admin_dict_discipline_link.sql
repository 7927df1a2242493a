-- The links between disciplines (a sub-discipline under an over-discipline, such as the
-- languages under "Іноземна мова"): the discipline links window switches a link's used flag.
-- Links are neither added nor removed there. Administrators of a school's installation only,
-- as for every dictionary.
create or replace procedure pck_admin_dict.dict_discipline_link_update(
  i_over_discipline_id integer, i_sub_discipline_id integer, i_is_used integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  update dict_discipline_link
     set is_used = pck_admin_dict.is_used_value(i_is_used)
   where over_discipline_id = i_over_discipline_id
     and sub_discipline_id = i_sub_discipline_id;
  perform pck_admin_dict.check_found(found);
end;
$$;

comment on procedure pck_admin_dict.dict_discipline_link_update(integer, integer, integer) is
  'Switches the used flag of a link between two disciplines (administrators of a school)';
