-- Writes of the school's classes. Only an administrator of an installation that serves a
-- school keeps classes, as the class list itself allows; every routine that writes asks that
-- first. A class always belongs to the installation's school (the setting SCHOOL_ID), and a
-- class of another school is never changed here.
create schema if not exists pck_department;

create or replace function pck_department.check_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20402,
      'Навчальні класи ведуться лише в установці, що обслуговує школу.');
  end if;
end;
$$;

-- The class of this school, locked for the change, or the error that another user changed
-- or deleted it meanwhile.
create or replace function pck_department.lock_department(i_department_id varchar)
returns tavn.department
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row department;
begin
  select * into v_row
    from department d
   where d.department_id = i_department_id
     and d.school_id is not distinct from pck_setting.get_school_id()
     for update;
  if not found then
    perform pck_error.raise_application_error(-20403,
      'Навчальний клас змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  return v_row;
end;
$$;

create or replace function pck_department.check_new_key(i_key varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or i_key !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20404,
      format('Некоректний ключ навчального класу: "%s".', i_key));
  end if;
end;
$$;

-- The letter of a class is one capital of the Ukrainian alphabet (or none).
create or replace function pck_department.checked_alpha(i_alpha varchar)
returns varchar
language plpgsql
immutable
as $$
begin
  if nullif(i_alpha, '') is not null
     and (length(i_alpha) <> 1
          or strpos('АБВГДЕЄЖЗІЙЇКЛМНОПРСТУФХЦЧШЩЮЯ', i_alpha) = 0) then
    perform pck_error.raise_application_error(-20407,
      format('Літера паралелі "%s" не є великою літерою українського алфавіту.', i_alpha));
  end if;
  return nullif(i_alpha, '');
end;
$$;

-- A class learns by a plan made for its own study year and parallel; a plan of another year
-- or parallel would give its pupils another year's hours and disciplines.
create or replace function pck_department.check_study_plan(i_study_plan_id varchar,
                                                           i_study_year_id integer,
                                                           i_parallel_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_plan record;
begin
  if nullif(i_study_plan_id, '') is null then
    return;
  end if;
  select sp.study_plan_name, sp.study_year_id, sp.parallel_id, dsy.study_year_name
    into v_plan
    from study_plan sp
    left join dict_study_year dsy on dsy.study_year_id = sp.study_year_id
   where sp.study_plan_id = i_study_plan_id;
  -- A plan that does not exist is refused by the foreign key in its own words.
  if found and (v_plan.study_year_id is distinct from i_study_year_id
                or v_plan.parallel_id is distinct from i_parallel_id) then
    perform pck_error.raise_application_error(-20410,
      format('Навчальний план "%s" складено для %s навчального року, паралель %s. Класу '
             'можна призначити лише план його навчального року і паралелі.',
             v_plan.study_plan_name, v_plan.study_year_name, v_plan.parallel_id));
  end if;
end;
$$;

-- The study group that stands for the whole class (the teachers' hours and the timetable
-- are given to groups): made with the class, named as the class.
create or replace function pck_department.keep_class_group(i_department_id varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  update study_group g
     set study_group_name = left(d.department_name, 100)
    from department d
   where d.department_id = i_department_id
     and g.department_id = d.department_id and g.is_department = 1
     and g.study_group_name is distinct from left(d.department_name, 100);
  if not found and not exists (select from study_group g
                                where g.department_id = i_department_id
                                  and g.is_department = 1) then
    insert into study_group (study_group_id, study_group_name, department_id, is_department)
    select get_unique_12(), left(d.department_name, 100), d.department_id, 1
      from department d
     where d.department_id = i_department_id;
  end if;
end;
$$;

create or replace procedure pck_department.department_insert(
  out o_doa__rowid bigint, i_department_id varchar, i_study_year_id integer,
  i_cabinet_id varchar, i_parallel_id integer, i_educational_language_id integer,
  i_is_under_school integer, i_department_name varchar, i_department_short_name varchar,
  i_pupil_count integer, i_specialization varchar, i_study_class_type_id integer,
  i_study_plan_id varchar, i_alpha varchar, i_lesson_session_id integer,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_department.check_right();
  perform pck_school_key.check(
    'department', i_department_id, 'cabinet', i_cabinet_id, 'study_plan', i_study_plan_id);
  perform pck_department.check_new_key(i_department_id);
  perform pck_department.check_study_plan(i_study_plan_id, i_study_year_id, i_parallel_id);
  insert into department (department_id, study_year_id, cabinet_id, parallel_id,
                          educational_language_id, is_under_school, department_name,
                          department_short_name, pupil_count, specialization,
                          study_class_type_id, study_plan_id, alpha, lesson_session_id,
                          school_id)
  values (i_department_id, i_study_year_id, nullif(i_cabinet_id, ''), i_parallel_id,
          i_educational_language_id, coalesce(i_is_under_school, 0), i_department_name,
          nullif(i_department_short_name, ''), i_pupil_count, nullif(i_specialization, ''),
          i_study_class_type_id, nullif(i_study_plan_id, ''),
          pck_department.checked_alpha(i_alpha), i_lesson_session_id,
          pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
  perform pck_department.keep_class_group(i_department_id);
end;
$$;
grant execute on routine pck_department.department_insert to tavn_user;

-- A class whose lessons are in the timetable keeps its study year: the lessons belong to
-- the year they were planned for.
create or replace procedure pck_department.department_update(
  i_department_id varchar, i_study_year_id integer, i_cabinet_id varchar,
  i_parallel_id integer, i_educational_language_id integer, i_is_under_school integer,
  i_department_name varchar, i_department_short_name varchar, i_pupil_count integer,
  i_specialization varchar, i_study_class_type_id integer, i_study_plan_id varchar,
  i_alpha varchar, i_lesson_session_id integer, i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_old department;
begin
  perform pck_department.check_right();
  perform pck_school_key.check(
    'department', i_department_id, 'cabinet', i_cabinet_id, 'study_plan', i_study_plan_id);
  v_old := pck_department.lock_department(i_department_id);
  perform pck_row_version.lock_row('department', 'department_id', i_department_id,
                                   i_row_version);
  if v_old.study_year_id <> i_study_year_id
     and pck_check_relation.has_reference('lesson', 'department_id', i_department_id) then
    perform pck_error.raise_application_error(-20401,
      'Навчальний рік класу не можна змінити: у розкладі є уроки цього класу.');
  end if;
  perform pck_department.check_study_plan(i_study_plan_id, i_study_year_id, i_parallel_id);
  update department
     set study_year_id = i_study_year_id,
         cabinet_id = nullif(i_cabinet_id, ''),
         parallel_id = i_parallel_id,
         educational_language_id = i_educational_language_id,
         is_under_school = coalesce(i_is_under_school, 0),
         department_name = i_department_name,
         department_short_name = nullif(i_department_short_name, ''),
         pupil_count = i_pupil_count,
         specialization = nullif(i_specialization, ''),
         study_class_type_id = i_study_class_type_id,
         study_plan_id = nullif(i_study_plan_id, ''),
         alpha = pck_department.checked_alpha(i_alpha),
         lesson_session_id = i_lesson_session_id
   where department_id = i_department_id
  returning xmin::text into o_row_version;
  perform pck_department.keep_class_group(i_department_id);
end;
$$;
grant execute on routine pck_department.department_update to tavn_user;

-- Deletes the class with what is its own (its profiles, its in-depth disciplines and the
-- study group that stands for the whole class). Records of other areas that name the class
-- refuse the deletion through their foreign keys or the relation check called before.
create or replace procedure pck_department.department_delete(i_department_id varchar,
                                                             i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_department.check_right();
  perform pck_school_key.check('department', i_department_id);
  perform pck_department.lock_department(i_department_id);
  perform pck_row_version.lock_row('department', 'department_id', i_department_id,
                                   i_row_version);
  call pck_check_relation.get_department_relation(i_department_id);
  delete from study_group where department_id = i_department_id and is_department = 1;
  delete from department where department_id = i_department_id;
end;
$$;
grant execute on routine pck_department.department_delete to tavn_user;

create or replace procedure pck_department.advanced_discipline_insert(i_department_id varchar,
                                                                      i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_department.check_right();
  perform pck_school_key.check('department', i_department_id);
  perform pck_department.lock_department(i_department_id);
  insert into advanced_std_class_discipline (department_id, discipline_id)
  values (i_department_id, i_discipline_id)
  on conflict do nothing;
end;
$$;
grant execute on routine pck_department.advanced_discipline_insert to tavn_user;

create or replace procedure pck_department.advanced_discipline_delete(i_department_id varchar,
                                                                      i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_department.check_right();
  perform pck_school_key.check('department', i_department_id);
  perform pck_department.lock_department(i_department_id);
  delete from advanced_std_class_discipline
   where department_id = i_department_id and discipline_id = i_discipline_id;
end;
$$;
grant execute on routine pck_department.advanced_discipline_delete to tavn_user;

create or replace procedure pck_department.department_profile_insert(
  i_department_id varchar, i_study_class_profile_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_department.check_right();
  perform pck_school_key.check('department', i_department_id);
  perform pck_department.lock_department(i_department_id);
  insert into department_profile (department_id, study_class_profile_id)
  values (i_department_id, i_study_class_profile_id)
  on conflict do nothing;
end;
$$;
grant execute on routine pck_department.department_profile_insert to tavn_user;

create or replace procedure pck_department.department_profile_delete(
  i_department_id varchar, i_study_class_profile_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_department.check_right();
  perform pck_school_key.check('department', i_department_id);
  perform pck_department.lock_department(i_department_id);
  delete from department_profile
   where department_id = i_department_id and study_class_profile_id = i_study_class_profile_id;
end;
$$;
grant execute on routine pck_department.department_profile_delete to tavn_user;

-- Next year's classes from the chosen ones: each class goes to the next parallel of the next
-- study year in the dictionary, with its letter, cabinet, language, type, shift, planned
-- number of pupils, profiles and in-depth disciplines; the study plan is chosen anew for the
-- new year. A class of the last parallel, or one whose successor already exists, is left out
-- and the text says so. The whole list is one statement: a class that fails fails them all.
create or replace function pck_department.transfer_deps(i_dep_list varchar)
returns varchar
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_ids varchar[];
  v_src record;
  v_next_year integer;
  v_next_year_name varchar;
  v_next_parallel integer;
  v_name varchar;
  v_new_id varchar;
  v_made varchar[] := '{}';
  v_skipped varchar[] := '{}';
  v_years varchar[] := '{}';
begin
  perform pck_department.check_right();
  perform pck_school_key.check_list('department', string_to_array(i_dep_list, ','));
  select array_agg(distinct trim(x)) into v_ids
    from unnest(string_to_array(i_dep_list, ',')) x
   where trim(x) <> '';
  if v_ids is null then
    perform pck_error.raise_application_error(-20406, 'Не вибрано жодного навчального класу!');
  end if;
  if exists (select from unnest(v_ids) k
              where not exists (select from department d
                                 where d.department_id = k
                                   and d.school_id is not distinct from
                                       pck_setting.get_school_id())) then
    perform pck_error.raise_application_error(-20403,
      'Навчальний клас змінено або видалено іншим користувачем. Оновіть дані.');
  end if;

  for v_src in
    select d.*, y.study_year_name
      from department d
      join dict_study_year y on y.study_year_id = d.study_year_id
     where d.department_id = any (v_ids)
     order by d.parallel_id, d.department_name
       for update of d
  loop
    select y.study_year_id, y.study_year_name into v_next_year, v_next_year_name
      from dict_study_year y
     where y.study_year_id > v_src.study_year_id
     order by y.study_year_id
     limit 1;
    if v_next_year is null then
      perform pck_error.raise_application_error(-20405,
        format('Неможливо створити навчальні класи на наступний рік: у довіднику '
               '"Навчальні роки" немає навчального року після %s.', v_src.study_year_name));
    end if;
    select min(p.parallel_id) into v_next_parallel
      from dict_parallel p
     -- the zero class (13) goes on to the first; the twelfth is the last
     where p.parallel_id = case v_src.parallel_id when 13 then 1 when 12 then null
                                else v_src.parallel_id + 1 end
       and p.is_used = 1;
    v_name := concat_ws('-', v_next_parallel::varchar, v_src.alpha);
    if v_next_parallel is null then
      v_skipped := v_skipped || format('%s (випускний клас)', v_src.department_name);
    elsif exists (select from department d
                   where d.study_year_id = v_next_year
                     and ((d.parallel_id = v_next_parallel and d.alpha = v_src.alpha)
                          or d.department_name = v_name)) then
      v_skipped := v_skipped || format('%s (клас %s у %s навчальному році вже існує)',
                                       v_src.department_name, v_name, v_next_year_name);
    else
      v_new_id := get_unique_12();
      insert into department (department_id, department_name, department_short_name,
                              study_year_id, parallel_id, alpha, school_id, cabinet_id,
                              educational_language_id, study_class_type_id,
                              lesson_session_id, pupil_count, specialization,
                              is_under_school)
      values (v_new_id, v_name, v_name, v_next_year, v_next_parallel, v_src.alpha,
              v_src.school_id, v_src.cabinet_id, v_src.educational_language_id,
              v_src.study_class_type_id, v_src.lesson_session_id, v_src.pupil_count,
              v_src.specialization, v_src.is_under_school);
      perform pck_department.keep_class_group(v_new_id);
      insert into department_profile (department_id, study_class_profile_id)
      select v_new_id, p.study_class_profile_id
        from department_profile p where p.department_id = v_src.department_id;
      insert into advanced_std_class_discipline (department_id, discipline_id)
      select v_new_id, a.discipline_id
        from advanced_std_class_discipline a where a.department_id = v_src.department_id;
      v_made := v_made || v_name;
      if not v_next_year_name = any (v_years) then
        v_years := v_years || v_next_year_name;
      end if;
    end if;
  end loop;

  return concat_ws(E'\n',
    case when cardinality(v_made) > 0
         then format('Створено навчальних класів на %s навчальний рік: %s (%s).',
                     array_to_string(v_years, ', '), cardinality(v_made),
                     array_to_string(v_made, ', '))
         else 'Жодного навчального класу не створено.' end,
    case when cardinality(v_skipped) > 0
         then format('Не створено для класів: %s.', array_to_string(v_skipped, '; ')) end);
end;
$$;
grant execute on routine pck_department.transfer_deps to tavn_user;

-- Before a class is deleted: records of other areas that name it refuse the deletion with
-- the one error the class list offers the check protocol for. The class's own records (its
-- profiles, in-depth disciplines and whole-class study group) go with it. Tables of areas
-- not built yet name nothing.
create or replace procedure pck_check_relation.get_department_relation(i_department_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_links varchar[] := '{}';
begin
  if pck_check_relation.has_reference('pupil', 'department_id', i_department_id) then
    v_links := v_links || 'учні'::varchar;
  end if;
  if pck_check_relation.has_reference('employee', 'department_id', i_department_id)
     or pck_check_relation.has_reference('hist_employee', 'department_id', i_department_id) then
    v_links := v_links || 'класне керівництво'::varchar;
  end if;
  if exists (select from study_group g
              where g.department_id = i_department_id and g.is_department = 0) then
    v_links := v_links || 'навчальні групи'::varchar;
  end if;
  if pck_check_relation.has_reference('lesson', 'department_id', i_department_id) then
    v_links := v_links || 'уроки розкладу'::varchar;
  end if;
  if cardinality(v_links) > 0 then
    perform pck_error.raise_application_error(-20400,
      format('Навчальний клас має пов''язані записи (%s). Видалення неможливе.',
             array_to_string(v_links, ', ')));
  end if;
end;
$$;

-- How many records of table.column name the value; a table of an area not built yet names
-- nothing. Names are quoted, the value bound.
create or replace function pck_check_relation.count_references(i_table varchar,
                                                               i_column varchar,
                                                               i_value varchar)
returns bigint
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_count bigint;
begin
  if i_value is null
     or not exists (select from information_schema.columns c
                     where c.table_schema = 'tavn' and c.table_name = i_table
                       and c.column_name = i_column) then
    return 0;
  end if;
  execute format('select count(*) from tavn.%I where %I::varchar = $1', i_table, i_column)
     into v_count using i_value;
  return v_count;
end;
$$;

-- The class check of the class list: every kind of record that still names the class, one
-- finding each (the study groups one by one), into the calling session's journal (action 4).
-- A class that nothing names gets one warning saying so, so the protocol never stands empty.
create or replace procedure pck_check_relation.check_department_full(i_department_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_name varchar;
  v_count bigint;
  v_found boolean := false;
  v_link record;
  v_group record;
begin
  perform pck_school_key.check('department', i_department_id);
  call pck_action_journal.clear_action(4);
  select d.department_name into v_name from department d
   where d.department_id = i_department_id;
  if not found then
    call pck_action_journal.write_finding(4, 1,
      pck_action_journal.pair('DM', 'Навчальний клас не знайдено: його видалено іншим користувачем.'));
    return;
  end if;
  for v_link in
    select * from (values ('pupil', 'Учні класу', 'P'),
                          ('employee', 'Класне керівництво в анкетах співробітників', 'E'),
                          ('hist_employee', 'Класне керівництво в історії співробітників', null),
                          ('lesson', 'Уроки розкладу класу', null)) l(tbl, caption, kind)
  loop
    v_count := pck_check_relation.count_references(v_link.tbl, 'department_id', i_department_id);
    if v_count > 0 then
      v_found := true;
      call pck_action_journal.write_finding(4, 2,
        concat_ws('|', pck_action_journal.pair('DM', format('%s: %s', v_link.caption, v_count)),
                       pck_action_journal.pair('CLASS', v_name)));
    end if;
  end loop;
  for v_group in
    select g.study_group_id, g.study_group_name from study_group g
     where g.department_id = i_department_id and g.is_department = 0
     order by g.study_group_name
  loop
    v_found := true;
    call pck_action_journal.write_finding(4, 2,
      concat_ws('|', pck_action_journal.pair('DM',
                       format('Навчальна група класу: %s', v_group.study_group_name)),
                     pck_action_journal.pair('CLASS', v_name)));
  end loop;
  if not v_found then
    call pck_action_journal.write_finding(4, 3,
      concat_ws('|', pck_action_journal.pair('DM',
                       'Записів інших розділів, що посилаються на клас, немає.'),
                     pck_action_journal.pair('CLASS', v_name)));
  end if;
end;
$$;
grant execute on routine pck_check_relation.check_department_full to tavn_user;

-- The check of the class editor when a change of study year is refused: the class's lessons
-- in the timetable.
create or replace procedure pck_check_relation.check_department_in_les_scdl(
  i_department_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_count bigint;
begin
  perform pck_school_key.check('department', i_department_id);
  call pck_action_journal.clear_action(4);
  v_count := pck_check_relation.count_references('lesson', 'department_id', i_department_id);
  if v_count > 0 then
    call pck_action_journal.write_finding(4, 2,
      pck_action_journal.pair('DM', format('Уроки класу в розкладі: %s', v_count)));
  else
    call pck_action_journal.write_finding(4, 3,
      pck_action_journal.pair('DM', 'Уроків класу в розкладі немає.'));
  end if;
end;
$$;
grant execute on routine pck_check_relation.check_department_in_les_scdl to tavn_user;

-- How many pupils of the class learn each foreign language (the languages under the groups
-- 66-68), counting pupils whose latest state is not 2. Until the pupils' tables exist there
-- is nobody to count.
create or replace function pck_department.get_foreign_lang_counts(i_department_id varchar)
returns table (discipline_name varchar, over_discipline_name varchar, over_discipline_id integer,
               cnt bigint)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_school_key.check('department', i_department_id);
  if to_regclass('tavn.pupil') is null or to_regclass('tavn.pupil_discipline_link') is null
     or to_regclass('tavn.hist_pupil_state') is null then
    return;
  end if;
  return query execute
    'select coalesce(dd.discipline_short_name, dd.discipline_name)::varchar,
            dds.discipline_name::varchar, ddl.over_discipline_id, count(pdl.pupil_id)
       from dict_discipline_link ddl
       join pupil_discipline_link pdl on pdl.discipline_link_id = ddl.discipline_link_id
       join pupil p on p.pupil_id = pdl.pupil_id
       join dict_discipline dd on dd.discipline_id = ddl.sub_discipline_id
       join dict_discipline dds on dds.discipline_id = ddl.over_discipline_id
      where ddl.over_discipline_id between 66 and 68
        and p.department_id = $1
        and coalesce((select hps.pupil_state_id from hist_pupil_state hps
              where hps.pupil_id = p.pupil_id
              order by hps.actual_from desc limit 1), 0) <> 2
      group by 1, 2, 3
      order by 3, 1'
    using i_department_id;
end;
$$;
grant execute on routine pck_department.get_foreign_lang_counts to tavn_user;
