-- The register of children living in the school's micro-district: what the pupil list does
-- with it (a pupil registered as living there or not, a child card deleted). The
-- micro-district's windows add the cards' own routines. The register is personal data of
-- minors: writing needs "Редагування особових справ учнів" (3) or administration.
create schema if not exists pck_child;

-- Registers the pupil as living in the micro-district: a link row without a child card. A
-- pupil already registered stays as he is.
create or replace procedure pck_child.pupil_register_alien(i_pupil_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  if not exists (select from pupil p where p.pupil_id = i_pupil_id) then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if pck_pupil.has_pupil_read_only_state(i_pupil_id) = 1 then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
  insert into mc_child (mc_child_id, pupil_id)
  values (get_unique_12(), i_pupil_id)
  on conflict (pupil_id) do nothing;
end;
$$;
grant execute on routine pck_child.pupil_register_alien to tavn_user;

-- Removes the pupil's registration: the link row goes when it holds no child card, else only
-- its pupil (the card stays a child of the register). Only a pupil of this school's; the expel
-- removes the registration of a pupil who is leaving, so his state is not asked.
create or replace procedure pck_child.pupil_deregister_alien(i_pupil_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  if exists (select from pupil p where p.pupil_id = i_pupil_id
                and p.school_id is distinct from pck_pupil.own_school_id()) then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
  delete from mc_child where pupil_id = i_pupil_id and mc_alien_id is null;
  update mc_child set pupil_id = null where pupil_id = i_pupil_id;
end;
$$;
grant execute on routine pck_child.pupil_deregister_alien to tavn_user;

-- Deletes a child card with its link and interviews, as the window read it (i_row_version):
-- a card another user changed or deleted meanwhile is refused.
create or replace procedure pck_child.mc_alien_delete(i_mc_alien_id varchar,
                                                      i_row_version varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('mc_alien', i_mc_alien_id);
  perform pck_row_version.lock_row('mc_alien', 'mc_alien_id', i_mc_alien_id, i_row_version);
  perform pck_child.check_own_card(i_mc_alien_id);
  delete from mc_interview where mc_child_id = i_mc_alien_id;
  delete from mc_alien where mc_alien_id = i_mc_alien_id;
end;
$$;
grant execute on routine pck_child.mc_alien_delete to tavn_user;

-- ---- the cards and their interviews -------------------------------------------------------

-- The child's age on 1 September of the current study year, and the year of birth: the list
-- and the search group and find children by them.
create or replace function pck_child.mc_age(i_date_of_birth date)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select extract(year from age(make_date(coalesce(pck_setting.get_study_year()::integer,
                                                  extract(year from current_date)::integer),
                                         9, 1),
                               i_date_of_birth))::integer
$$;
grant execute on routine pck_child.mc_age to tavn_user;

create or replace function pck_child.mc_year(i_date_of_birth date)
returns integer
language sql
immutable
as $$ select extract(year from i_date_of_birth)::integer $$;
grant execute on routine pck_child.mc_year to tavn_user;

-- A card that is changed, and the link row an interview is written under, belong to the
-- installation's school: a card of another school's register (an education department keeps
-- several, exchanged data brings others) is only to be looked at. A key that names nothing is
-- left to the statement that follows (its version check or its foreign key).
create or replace function pck_child.check_own_card(i_mc_alien_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from mc_alien a where a.mc_alien_id = i_mc_alien_id
                and a.school_id is distinct from pck_pupil.own_school_id()) then
    perform pck_error.raise_application_error(-20511,
      'Анкета дитини мікрорайону доступна лише для перегляду.');
  end if;
end;
$$;

-- The link row of an interview: a card's (the card's school) or a registered pupil's without a
-- card (the pupil's school).
create or replace function pck_child.check_own_child(i_mc_child_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from mc_child c
               left join mc_alien a on a.mc_alien_id = c.mc_alien_id
               left join pupil p on p.pupil_id = c.pupil_id
              where c.mc_child_id = i_mc_child_id
                and coalesce(a.school_id, p.school_id) is distinct from pck_pupil.own_school_id())
  then
    perform pck_error.raise_application_error(-20511,
      'Анкета дитини мікрорайону доступна лише для перегляду.');
  end if;
end;
$$;

-- A card of the installation's own school, with its link row under the card's own key.
create or replace procedure pck_child.mc_alien_insert(
  i_mc_alien_id varchar, i_last_name varchar, i_first_name varchar, i_middle_name varchar,
  i_street_id varchar, i_house_and_appt_name varchar, i_sex_id integer, i_date_of_birth date,
  i_parent_last_name varchar, i_parent_first_name varchar, i_parent_middle_name varchar,
  i_date_of_register date, i_date_of_depart date, i_where_departed varchar,
  inout o_row_version varchar default null)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('mc_alien', i_mc_alien_id, 'street', i_street_id);
  insert into mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                        house_and_appt_name, sex_id, date_of_birth, parent_last_name,
                        parent_first_name, parent_middle_name, date_of_register,
                        date_of_depart, where_departed, school_id)
  values (i_mc_alien_id, i_last_name, i_first_name, nullif(i_middle_name, ''), i_street_id,
          i_house_and_appt_name, i_sex_id, i_date_of_birth, nullif(i_parent_last_name, ''),
          nullif(i_parent_first_name, ''), nullif(i_parent_middle_name, ''),
          coalesce(i_date_of_register, current_date), i_date_of_depart,
          nullif(i_where_departed, ''), pck_setting.get_school_id())
  returning xmin::text into o_row_version;
  insert into mc_child (mc_child_id, mc_alien_id) values (i_mc_alien_id, i_mc_alien_id);
end;
$$;
grant execute on routine pck_child.mc_alien_insert to tavn_user;

create or replace procedure pck_child.mc_alien_update(
  i_mc_alien_id varchar, i_last_name varchar, i_first_name varchar, i_middle_name varchar,
  i_street_id varchar, i_house_and_appt_name varchar, i_sex_id integer, i_date_of_birth date,
  i_parent_last_name varchar, i_parent_first_name varchar, i_parent_middle_name varchar,
  i_date_of_register date, i_date_of_depart date, i_where_departed varchar,
  i_row_version varchar, inout o_row_version varchar default null)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('mc_alien', i_mc_alien_id, 'street', i_street_id);
  perform pck_child.check_own_card(i_mc_alien_id);
  perform pck_row_version.lock_row('mc_alien', 'mc_alien_id', i_mc_alien_id::varchar,
                                   i_row_version);
  update mc_alien
     set last_name = i_last_name, first_name = i_first_name,
         middle_name = nullif(i_middle_name, ''), street_id = i_street_id,
         house_and_appt_name = i_house_and_appt_name, sex_id = i_sex_id,
         date_of_birth = i_date_of_birth, parent_last_name = nullif(i_parent_last_name, ''),
         parent_first_name = nullif(i_parent_first_name, ''),
         parent_middle_name = nullif(i_parent_middle_name, ''),
         date_of_register = i_date_of_register, date_of_depart = i_date_of_depart,
         where_departed = nullif(i_where_departed, '')
   where mc_alien_id = i_mc_alien_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_child.mc_alien_update to tavn_user;

-- The interview's child must be a link row: a card's (keyed by the card) or a registered
-- pupil's.
create or replace procedure pck_child.mc_interview_insert(
  i_mc_interview_id varchar, i_mc_child_id varchar, i_study_year_id integer,
  i_study_school_id integer, i_form_number integer, i_why_not_study_id varchar,
  i_note varchar, inout o_row_version varchar default null)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check(
    'mc_interview', i_mc_interview_id, 'mc_alien', i_mc_child_id,
    'why_not_study', i_why_not_study_id);
  perform pck_child.check_own_child(i_mc_child_id);
  insert into mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id,
                            form_number, why_not_study_id, note)
  values (i_mc_interview_id, i_mc_child_id, i_study_year_id, i_study_school_id, i_form_number,
          nullif(i_why_not_study_id, ''), nullif(i_note, ''))
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_child.mc_interview_insert to tavn_user;

create or replace procedure pck_child.mc_interview_update(
  i_mc_interview_id varchar, i_mc_child_id varchar, i_study_year_id integer,
  i_study_school_id integer, i_form_number integer, i_why_not_study_id varchar,
  i_note varchar, i_row_version varchar, inout o_row_version varchar default null)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check(
    'mc_interview', i_mc_interview_id, 'mc_alien', i_mc_child_id,
    'why_not_study', i_why_not_study_id);
  perform pck_child.check_own_child((select mi.mc_child_id from mc_interview mi
                                      where mi.mc_interview_id = i_mc_interview_id));
  perform pck_row_version.lock_row('mc_interview', 'mc_interview_id', i_mc_interview_id::varchar,
                                   i_row_version);
  update mc_interview
     set study_year_id = i_study_year_id, study_school_id = i_study_school_id,
         form_number = i_form_number, why_not_study_id = nullif(i_why_not_study_id, ''),
         note = nullif(i_note, '')
   where mc_interview_id = i_mc_interview_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_child.mc_interview_update to tavn_user;

create or replace procedure pck_child.mc_interview_delete(i_mc_interview_id varchar,
                                                          i_row_version varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('mc_interview', i_mc_interview_id);
  perform pck_child.check_own_child((select mi.mc_child_id from mc_interview mi
                                      where mi.mc_interview_id = i_mc_interview_id));
  perform pck_row_version.lock_row('mc_interview', 'mc_interview_id', i_mc_interview_id::varchar,
                                   i_row_version);
  delete from mc_interview where mc_interview_id = i_mc_interview_id;
end;
$$;
grant execute on routine pck_child.mc_interview_delete to tavn_user;

-- ---- pupils and cards ---------------------------------------------------------------------

-- The pupil must exist and be one the caller may change.
create or replace function pck_child.check_pupil(i_pupil_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from pupil p where p.pupil_id = i_pupil_id) then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if pck_pupil.has_pupil_read_only_state(i_pupil_id) = 1 then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
end;
$$;

-- Links an existing child card to an existing pupil. The pupil's own registration (a link row
-- without a card) gives the card its interviews of the years the card has none of, and goes.
create or replace procedure pck_child.pupil_merge_alien(i_pupil_id varchar, i_mc_alien_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_card mc_child%rowtype;
  v_own  mc_child%rowtype;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id, 'mc_alien', i_mc_alien_id);
  perform pck_child.check_pupil(i_pupil_id);
  perform pck_child.check_own_card(i_mc_alien_id);
  select * into v_card from mc_child where mc_alien_id = i_mc_alien_id for update;
  if not found then
    perform pck_error.raise_application_error(-20512,
      'Анкету дитини мікрорайону не знайдено. Оновіть список.');
  end if;
  if v_card.pupil_id = i_pupil_id then
    return;
  end if;
  if v_card.pupil_id is not null then
    perform pck_error.raise_application_error(-20513,
      'Анкету дитини мікрорайону вже пов''язано з іншим учнем.');
  end if;
  select * into v_own from mc_child where pupil_id = i_pupil_id for update;
  if found then
    if v_own.mc_alien_id is not null then
      perform pck_error.raise_application_error(-20514,
        'Учня вже пов''язано з іншою анкетою дитини мікрорайону.');
    end if;
    update mc_interview mi set mc_child_id = v_card.mc_child_id
     where mi.mc_child_id = v_own.mc_child_id
       and not exists (select from mc_interview c
                        where c.mc_child_id = v_card.mc_child_id
                          and c.study_year_id = mi.study_year_id);
    delete from mc_child where mc_child_id = v_own.mc_child_id;
  end if;
  update mc_child set pupil_id = i_pupil_id where mc_child_id = v_card.mc_child_id;
end;
$$;
grant execute on routine pck_child.pupil_merge_alien to tavn_user;

-- A child of the register became this pupil: the same link.
create or replace procedure pck_child.alien_became_pupil(i_mc_alien_id varchar,
                                                         i_pupil_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_child.pupil_merge_alien(i_pupil_id, i_mc_alien_id);
end;
$$;
grant execute on routine pck_child.alien_became_pupil to tavn_user;

-- Copies what pupil and child share (names, sex, birth date, the address as the house text
-- of a new card) from the pupil into the child card linked to him; a pupil without a card
-- gets one, under the key of his registration when he has one.
create or replace procedure pck_child.pupil_copy_alien(i_pupil_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pupil pupil%rowtype;
  v_link  mc_child%rowtype;
  v_key   varchar(12);
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  -- A pupil who has just left the school may go on living in the micro-district: the expel
  -- wizard copies him into a child card in the expel's transaction, after his leaving state.
  -- So only the school counts here, not the state.
  select * into v_pupil from pupil where pupil_id = i_pupil_id;
  if not found then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if v_pupil.school_id is distinct from pck_pupil.own_school_id() then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
  if v_pupil.sex_id is null or v_pupil.date_of_birth is null then
    perform pck_error.raise_application_error(-20515,
      'В анкеті учня не вказано стать або дату народження.');
  end if;
  select * into v_link from mc_child where pupil_id = i_pupil_id for update;
  if found and v_link.mc_alien_id is not null then
    update mc_alien
       set last_name = v_pupil.last_name, first_name = v_pupil.first_name,
           middle_name = v_pupil.middle_name, sex_id = v_pupil.sex_id,
           date_of_birth = v_pupil.date_of_birth
     where mc_alien_id = v_link.mc_alien_id;
    return;
  end if;
  v_key := coalesce(v_link.mc_child_id, get_unique_12());
  insert into mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                        house_and_appt_name, sex_id, date_of_birth, date_of_register,
                        school_id)
  values (v_key, v_pupil.last_name, v_pupil.first_name, v_pupil.middle_name, '0',
          coalesce(nullif(left(v_pupil.address_of_location, 80), ''), '-'), v_pupil.sex_id,
          v_pupil.date_of_birth, current_date, pck_setting.get_school_id());
  if v_link.mc_child_id is null then
    insert into mc_child (mc_child_id, mc_alien_id, pupil_id) values (v_key, v_key, i_pupil_id);
  else
    update mc_child set mc_alien_id = v_key where mc_child_id = v_key;
  end if;
end;
$$;
grant execute on routine pck_child.pupil_copy_alien to tavn_user;

-- The same copy for many pupils at once; every id is checked, and one that fails refuses
-- the whole call.
create or replace procedure pck_child.pupils_copy_alien(i_pupils_ids varchar[])
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_id varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check_list('pupil', i_pupils_ids);
  foreach v_id in array coalesce(i_pupils_ids, '{}') loop
    call pck_child.pupil_copy_alien(trim(v_id));
  end loop;
end;
$$;

-- The same, the ids given as one text joined by ", " (as the client binds them).
create or replace procedure pck_child.pupils_copy_alien(i_pupils_ids varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_child.pupils_copy_alien(string_to_array(i_pupils_ids, ','));
end;
$$;
grant execute on routine pck_child.pupils_copy_alien(varchar) to tavn_user;

-- The child left the micro-district today. Only a card of this school's.
create or replace procedure pck_child.pupil_left_microregion(i_mc_alien_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('mc_alien', i_mc_alien_id);
  if exists (select from mc_alien a where a.mc_alien_id = i_mc_alien_id
                and a.school_id is distinct from pck_pupil.own_school_id()) then
    perform pck_error.raise_application_error(-20511,
      'Анкета дитини мікрорайону доступна лише для перегляду.');
  end if;
  update mc_alien set date_of_depart = current_date
   where mc_alien_id = i_mc_alien_id and date_of_depart is null;
end;
$$;
grant execute on routine pck_child.pupil_left_microregion to tavn_user;

-- ---- the import ---------------------------------------------------------------------------

-- One line of an import file: the card, its link and the interview of the chosen year.
create or replace procedure pck_child.import_insert(
  i_mc_alien_id varchar, i_study_year_id integer, i_street_id varchar,
  i_house_and_appt_name varchar, i_last_name varchar, i_first_name varchar,
  i_middle_name varchar, i_sex_id integer, i_date_of_birth date, i_parent_last_name varchar,
  i_parent_first_name varchar, i_parent_middle_name varchar, i_study_school_id integer,
  i_form_number integer, i_why_not_study_id varchar, i_note varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row_version varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check(
    'mc_alien', i_mc_alien_id, 'street', i_street_id, 'why_not_study', i_why_not_study_id);
  call pck_child.mc_alien_insert(i_mc_alien_id, i_last_name, i_first_name, i_middle_name,
                                 coalesce(nullif(i_street_id, ''), '0'),
                                 coalesce(nullif(i_house_and_appt_name, ''), '-'),
                                 coalesce(i_sex_id, 0), i_date_of_birth, i_parent_last_name,
                                 i_parent_first_name, i_parent_middle_name, current_date,
                                 null, null, v_row_version);
  insert into mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id,
                            form_number, why_not_study_id, note)
  values (get_unique_12(), i_mc_alien_id, i_study_year_id, i_study_school_id, i_form_number,
          nullif(i_why_not_study_id, ''), nullif(i_note, ''));
end;
$$;
grant execute on routine pck_child.import_insert to tavn_user;

-- ---- neighbouring schools -----------------------------------------------------------------

create or replace procedure pck_child.mc_near_school_insert(i_mc_near_school_id integer,
                                                            i_psevdo varchar,
                                                            inout o_row_version varchar default null)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('mc_near_school', i_mc_near_school_id::text);
  insert into mc_near_school (mc_near_school_id, psevdo, school_id)
  values (i_mc_near_school_id, i_psevdo, pck_setting.get_school_id())
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_child.mc_near_school_insert to tavn_user;

-- A row of another school's list of neighbouring schools is not changed here.
create or replace function pck_child.check_own_near_school(i_mc_near_school_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from mc_near_school n where n.mc_near_school_id = i_mc_near_school_id
                and n.school_id is distinct from pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20516,
      'Найближчу школу внесено до переліку іншої школи: тут її не змінюють.');
  end if;
end;
$$;

-- The row is found by the school it had when read: choosing another school changes its key.
create or replace procedure pck_child.mc_near_school_update(i_old_mc_near_school_id integer,
                                                            i_mc_near_school_id integer,
                                                            i_psevdo varchar,
                                                            i_row_version varchar,
                                                            inout o_row_version varchar default null)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check(
    'mc_near_school', i_old_mc_near_school_id::text, 'mc_near_school', i_mc_near_school_id::text);
  perform pck_child.check_own_near_school(coalesce(i_old_mc_near_school_id, i_mc_near_school_id));
  perform pck_row_version.lock_row('mc_near_school', 'mc_near_school_id',
                                   coalesce(i_old_mc_near_school_id, i_mc_near_school_id),
                                   i_row_version);
  update mc_near_school set mc_near_school_id = i_mc_near_school_id, psevdo = i_psevdo
   where mc_near_school_id = coalesce(i_old_mc_near_school_id, i_mc_near_school_id)
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_child.mc_near_school_update to tavn_user;

create or replace procedure pck_child.mc_near_school_delete(i_mc_near_school_id integer,
                                                            i_row_version varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('mc_near_school', i_mc_near_school_id::text);
  perform pck_child.check_own_near_school(i_mc_near_school_id);
  perform pck_row_version.lock_row('mc_near_school', 'mc_near_school_id', i_mc_near_school_id,
                                   i_row_version);
  delete from mc_near_school where mc_near_school_id = i_mc_near_school_id;
end;
$$;
grant execute on routine pck_child.mc_near_school_delete to tavn_user;
