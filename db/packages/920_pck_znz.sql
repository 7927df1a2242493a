-- The statistical returns: what the dictionaries call.
create schema if not exists pck_znz;

-- Which index of the 83-РВК return ("megadiscipline", group 7) a discipline counts under;
-- no index takes the discipline out of the return.
create or replace procedure pck_znz.megadiscipine_update(i_discipline_id integer,
                                                        i_index_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  if i_index_id is not null
     and not exists (select from znz_index zi
                      where zi.index_id = i_index_id and zi.index_group_id = 7) then
    perform pck_error.raise_application_error(-20126,
      'Обрано показник, якого немає серед дисциплін звіту 83-РВК.');
  end if;
  delete from znz_link_disc_index where discipline_id = i_discipline_id;
  if i_index_id is not null then
    insert into znz_link_disc_index (discipline_id, index_id)
    values (i_discipline_id, i_index_id);
  end if;
end;
$$;

-- The special-needs profiles of a school (its passport). Administrators only.
create or replace procedure pck_znz.znz_link_defect_school_ins(out o_doa__rowid bigint,
                                                               i_defect_id integer,
                                                               i_school_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  insert into znz_link_defect_school (defect_id, school_id)
  values (i_defect_id, i_school_id)
  returning rowid into o_doa__rowid;
end;
$$;

create or replace procedure pck_znz.znz_link_defect_school_del(i_defect_id integer,
                                                               i_school_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  delete from znz_link_defect_school l
   where l.defect_id = i_defect_id and l.school_id = i_school_id;
end;
$$;
