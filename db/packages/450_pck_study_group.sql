-- Divisions of classes into study groups, the groups and the disciplines each group learns.
-- Only an administrator of an installation that serves a school keeps them, as the windows
-- allow; every routine that writes asks that first, and touches only divisions and groups of
-- the installation's own classes.
create schema if not exists pck_study_group;

create or replace function pck_study_group.check_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20460,
      'Навчальні групи ведуться лише в установці, що обслуговує школу.');
  end if;
end;
$$;

create or replace function pck_study_group.check_new_key(i_key varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or i_key !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20462,
      format('Некоректний ключ запису: "%s".', left(i_key, 20)));
  end if;
end;
$$;

-- The division, locked for the change. A division belongs to the class of its groups; one
-- whose groups are of another school's class counts as gone, as does one deleted meanwhile.
create or replace function pck_study_group.lock_divide(i_divide_id varchar)
returns tavn.divide
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row divide;
begin
  select * into v_row from divide d where d.divide_id = i_divide_id for update;
  if not found
     or exists (select from study_group sg
                  left join department d on d.department_id = sg.department_id
                 where sg.divide_id = i_divide_id
                   and d.school_id is distinct from pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20461,
      'Поділ на групи змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  return v_row;
end;
$$;

-- Whether something outside the division names the group: teachers' hours, lessons of the
-- timetable (tables of areas not built yet name nothing).
create or replace function pck_study_group.is_group_used(i_study_group_id varchar)
returns boolean
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  return exists (select from emp_disc_group g where g.study_group_id = i_study_group_id)
      or pck_check_relation.has_reference('lesson', 'study_group_id', i_study_group_id)
      or pck_check_relation.has_reference('schedule', 'study_group_id', i_study_group_id)
      or pck_check_relation.has_reference('study_group_emp_disc', 'study_group_id',
                                          i_study_group_id);
end;
$$;

-- Removes a division with its groups and their disciplines (the caller checked first).
create or replace function pck_study_group.drop_divide(i_divide_id varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  delete from study_group_discipline sgd
   using study_group sg
   where sg.study_group_id = sgd.study_group_id and sg.divide_id = i_divide_id;
  delete from study_group where divide_id = i_divide_id;
  delete from divide where divide_id = i_divide_id;
end;
$$;

create or replace procedure pck_study_group.divide_insert(i_divide_id varchar,
                                                          i_divide_type_id varchar,
                                                          i_semester_id integer,
                                                          i_divide_name varchar,
                                                          out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check('divide', i_divide_id, 'divide_type', i_divide_type_id);
  perform pck_study_group.check_new_key(i_divide_id);
  if i_semester_id is null then
    perform pck_error.raise_application_error(-20465, 'Не вказано семестр поділу на групи.');
  end if;
  insert into divide (divide_id, divide_type_id, semester_id, divide_name)
  values (i_divide_id, nullif(i_divide_type_id, ''), i_semester_id, nullif(i_divide_name, ''))
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_study_group.divide_insert to tavn_user;

-- The type of a division is never changed: its groups were made by it.
create or replace procedure pck_study_group.divide_update(i_divide_id varchar,
                                                          i_divide_name varchar,
                                                          i_semester_id integer,
                                                          i_row_version varchar,
                                                          out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check('divide', i_divide_id);
  perform pck_study_group.lock_divide(i_divide_id);
  perform pck_row_version.lock_row('divide', 'divide_id', i_divide_id, i_row_version);
  if i_semester_id is null then
    perform pck_error.raise_application_error(-20465, 'Не вказано семестр поділу на групи.');
  end if;
  update divide
     set divide_name = nullif(i_divide_name, ''),
         semester_id = i_semester_id
   where divide_id = i_divide_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_study_group.divide_update to tavn_user;

-- 1 when the division is deleted with its groups; 0 when a group of it is in use (teachers'
-- hours, the timetable), and then nothing is deleted. The division is deleted as the study
-- groups window read it (i_row_version): one another user changed or deleted is refused.
create or replace function pck_study_group.divide_delete(i_divide_id varchar,
                                                         i_row_version varchar)
returns integer
language plpgsql
volatile
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check('divide', i_divide_id);
  perform pck_row_version.lock_row('divide', 'divide_id', i_divide_id, i_row_version);
  perform pck_study_group.lock_divide(i_divide_id);
  if exists (select from study_group sg
              where sg.divide_id = i_divide_id
                and pck_study_group.is_group_used(sg.study_group_id)) then
    return 0;
  end if;
  perform pck_study_group.drop_divide(i_divide_id);
  return 1;
end;
$$;
grant execute on routine pck_study_group.divide_delete to tavn_user;

create or replace procedure pck_study_group.study_group_insert(out o_doa__rowid bigint,
                                                               i_study_group_id varchar,
                                                               i_study_group_name varchar,
                                                               i_pupil_count integer,
                                                               i_divide_id varchar,
                                                               i_department_id varchar,
                                                               out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check(
    'study_group', i_study_group_id, 'divide', i_divide_id, 'department', i_department_id);
  perform pck_study_group.check_new_key(i_study_group_id);
  perform pck_department.lock_department(i_department_id);
  perform pck_study_group.lock_divide(i_divide_id);
  if exists (select from study_group sg
              where sg.divide_id = i_divide_id and sg.department_id <> i_department_id) then
    perform pck_error.raise_application_error(-20463,
      'Групи одного поділу мають належати одному навчальному класу.');
  end if;
  insert into study_group (study_group_id, study_group_name, department_id, divide_id,
                           pupil_count, is_department)
  values (i_study_group_id, i_study_group_name, i_department_id, i_divide_id, i_pupil_count, 0)
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_study_group.study_group_insert to tavn_user;

-- A group keeps its division and its class; its name and pupil count change.
create or replace procedure pck_study_group.study_group_update(i_study_group_id varchar,
                                                               i_study_group_name varchar,
                                                               i_pupil_count integer,
                                                               i_divide_id varchar,
                                                               i_department_id varchar,
                                                               i_row_version varchar,
                                                               out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check(
    'study_group', i_study_group_id, 'divide', i_divide_id, 'department', i_department_id);
  perform pck_study_group.lock_divide(i_divide_id);
  perform pck_row_version.lock_row('study_group', 'study_group_id', i_study_group_id,
                                   i_row_version);
  update study_group
     set study_group_name = i_study_group_name,
         pupil_count = i_pupil_count
   where study_group_id = i_study_group_id
     and divide_id = i_divide_id
     and department_id = i_department_id
     and is_department = 0
  returning xmin::text into o_row_version;
  if not found then
    perform pck_error.raise_application_error(-20461,
      'Поділ на групи змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
end;
$$;
grant execute on routine pck_study_group.study_group_update to tavn_user;

create or replace procedure pck_study_group.study_group_delete(i_study_group_id varchar,
                                                               i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_divide_id varchar;
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check('study_group', i_study_group_id);
  select sg.divide_id into v_divide_id
    from study_group sg where sg.study_group_id = i_study_group_id and sg.is_department = 0;
  if v_divide_id is null then
    perform pck_error.raise_application_error(-20461,
      'Поділ на групи змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  perform pck_study_group.lock_divide(v_divide_id);
  perform pck_row_version.lock_row('study_group', 'study_group_id', i_study_group_id,
                                   i_row_version);
  if pck_study_group.is_group_used(i_study_group_id) then
    perform pck_error.raise_application_error(-20464,
      'Навчальна група використовується в навантаженні вчителів чи в розкладі. Видалення неможливе.');
  end if;
  delete from study_group_discipline where study_group_id = i_study_group_id;
  delete from study_group where study_group_id = i_study_group_id;
end;
$$;
grant execute on routine pck_study_group.study_group_delete to tavn_user;

-- The group of one of the school's classes, or the error that it is gone.
create or replace function pck_study_group.check_group(i_study_group_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from study_group sg
                   join department d on d.department_id = sg.department_id
                  where sg.study_group_id = i_study_group_id
                    and d.school_id is not distinct from pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20461,
      'Поділ на групи змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
end;
$$;

create or replace procedure pck_study_group.link_group_disc(i_study_group_id varchar,
                                                            i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check('study_group', i_study_group_id);
  perform pck_study_group.check_group(i_study_group_id);
  insert into study_group_discipline (study_group_id, discipline_id)
  values (i_study_group_id, i_discipline_id)
  on conflict do nothing;
end;
$$;
grant execute on routine pck_study_group.link_group_disc to tavn_user;

create or replace procedure pck_study_group.unlink_group_disc(i_study_group_id varchar,
                                                              i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check('study_group', i_study_group_id);
  perform pck_study_group.check_group(i_study_group_id);
  delete from study_group_discipline
   where study_group_id = i_study_group_id and discipline_id = i_discipline_id;
end;
$$;
grant execute on routine pck_study_group.unlink_group_disc to tavn_user;

-- A new division of the class by the wizards replaces the class's division of the same type
-- and semester, unless a group of that one is in use.
create or replace function pck_study_group.replace_old_divides(i_department_id varchar,
                                                               i_divide_type_id varchar,
                                                               i_semester_id integer)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_divide_id varchar;
begin
  for v_divide_id in
    select distinct dv.divide_id
      from divide dv join study_group sg on sg.divide_id = dv.divide_id
     where sg.department_id = i_department_id
       and dv.divide_type_id = i_divide_type_id
       and dv.semester_id = i_semester_id
  loop
    perform pck_study_group.lock_divide(v_divide_id);
    if exists (select from study_group sg
                where sg.divide_id = v_divide_id
                  and pck_study_group.is_group_used(sg.study_group_id)) then
      perform pck_error.raise_application_error(-20468,
        'Такий поділ вже існує і використовується. Неможливо перегенерувати поділ.');
    end if;
    perform pck_study_group.drop_divide(v_divide_id);
  end loop;
end;
$$;

create or replace function pck_study_group.check_semester(i_semester_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_semester_id is null
     or not exists (select from dict_semester s where s.semester_id = i_semester_id) then
    perform pck_error.raise_application_error(-20465, 'Не вказано семестр поділу на групи.');
  end if;
end;
$$;

-- The pupils of the class who attend lessons, with each language they learn under the
-- foreign-language number (66-68).
create or replace function pck_study_group.lang_learners(i_department_id varchar,
                                                         i_over_discipline_id integer)
returns table (pupil_id varchar, language_name varchar)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select distinct p.pupil_id, dd.discipline_name
    from pupil p
    join pupil_discipline_link pdl on pdl.pupil_id = p.pupil_id
    join dict_discipline_link ddl on ddl.discipline_link_id = pdl.discipline_link_id
    join dict_discipline dd on dd.discipline_id = ddl.sub_discipline_id
   where p.department_id = i_department_id
     and ddl.over_discipline_id = i_over_discipline_id
     and pck_pupil.get_pupil_state_id(p.pupil_id) = 1
$$;

-- Divides the class by the foreign language of the number the division type names ('1' the
-- first, '2' the second, '3' the third): the pupils who attend lessons and learn a language
-- under that number go, language by language, into i_group_count groups of nearly equal
-- size. o_error:
--   'NONE'        divided;
--   'EMPTY'       no pupil of the class who attends lessons learns a language of that number;
--   'EMPTY_GROUP' fewer such pupils than groups;
--   a language's name: fewer pupils learn it than there are groups.
-- Nothing is written unless the class is divided.
create or replace procedure pck_study_group.lang_divide(i_divide_id varchar,
                                                        i_department_id varchar,
                                                        i_divide_type_id varchar,
                                                        i_group_count integer,
                                                        i_semester_id integer,
                                                        out o_error varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_over integer := case i_divide_type_id when '1' then 66 when '2' then 67 when '3' then 68 end;
  v_divide_id varchar := coalesce(nullif(i_divide_id, ''), get_unique_12());
  v_total integer;
  v_lang record;
  v_size integer;
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check(
    'divide', i_divide_id, 'department', i_department_id, 'divide_type', i_divide_type_id);
  perform pck_department.lock_department(i_department_id);
  if v_over is null then
    perform pck_error.raise_application_error(-20466,
      format('Тип поділу "%s" не є поділом за іноземною мовою.', left(i_divide_type_id, 20)));
  end if;
  if i_group_count is null or i_group_count not between 1 and 99 then
    perform pck_error.raise_application_error(-20467,
      'Кількість підгруп має бути від 1 до 99.');
  end if;
  perform pck_study_group.check_semester(i_semester_id);
  perform pck_study_group.check_new_key(v_divide_id);

  select count(distinct t.pupil_id) into v_total
    from pck_study_group.lang_learners(i_department_id, v_over) t;
  if v_total = 0 then
    o_error := 'EMPTY';
    return;
  end if;
  if v_total < i_group_count then
    o_error := 'EMPTY_GROUP';
    return;
  end if;
  select t.language_name into o_error
    from pck_study_group.lang_learners(i_department_id, v_over) t
   group by t.language_name
  having count(*) < i_group_count
   order by t.language_name
   limit 1;
  if o_error is not null then
    return;
  end if;

  perform pck_study_group.replace_old_divides(i_department_id, i_divide_type_id, i_semester_id);
  insert into divide (divide_id, divide_type_id, semester_id, divide_name)
  select v_divide_id, ddt.divide_type_id, i_semester_id, ddt.divide_name
    from dict_divide_type ddt where ddt.divide_type_id = i_divide_type_id;
  for v_lang in
    select t.language_name, count(*)::integer as cnt
      from pck_study_group.lang_learners(i_department_id, v_over) t
     group by t.language_name
     order by t.language_name
  loop
    for k in 1 .. i_group_count loop
      v_size := v_lang.cnt / i_group_count
                + case when k <= v_lang.cnt % i_group_count then 1 else 0 end;
      insert into study_group (study_group_id, study_group_name, department_id, divide_id,
                               pupil_count, is_department)
      values (get_unique_12(),
              case when i_group_count = 1 then v_lang.language_name
                   else format('%s, %s група', v_lang.language_name, k) end,
              i_department_id, v_divide_id, v_size, 0);
    end loop;
  end loop;
  o_error := 'NONE';
end;
$$;
grant execute on routine pck_study_group.lang_divide to tavn_user;

-- Divides the class into the boys and the girls who attend lessons (a group only for a sex
-- the class has). o_error 'NONE' when divided, 'EMPTY' when nobody of the class attends.
create or replace procedure pck_study_group.sex_divide(i_divide_id varchar,
                                                       i_department_id varchar,
                                                       i_semester_id integer,
                                                       out o_error varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  c_sex_type constant varchar := 'LB30LQ40T4DE';
  v_divide_id varchar := coalesce(nullif(i_divide_id, ''), get_unique_12());
  v_boys integer;
  v_girls integer;
begin
  perform pck_study_group.check_right();
  perform pck_school_key.check('divide', i_divide_id, 'department', i_department_id);
  perform pck_department.lock_department(i_department_id);
  perform pck_study_group.check_semester(i_semester_id);
  perform pck_study_group.check_new_key(v_divide_id);
  select count(*) filter (where p.sex_id = 1), count(*) filter (where p.sex_id is distinct from 1)
    into v_boys, v_girls
    from pupil p
   where p.department_id = i_department_id
     and pck_pupil.get_pupil_state_id(p.pupil_id) = 1;
  if v_boys + v_girls = 0 then
    o_error := 'EMPTY';
    return;
  end if;
  perform pck_study_group.replace_old_divides(i_department_id, c_sex_type, i_semester_id);
  insert into divide (divide_id, divide_type_id, semester_id, divide_name)
  select v_divide_id, ddt.divide_type_id, i_semester_id, ddt.divide_name
    from dict_divide_type ddt where ddt.divide_type_id = c_sex_type;
  insert into study_group (study_group_id, study_group_name, department_id, divide_id,
                           pupil_count, is_department)
  select get_unique_12(), g.name, i_department_id, v_divide_id, g.cnt, 0
    from (values ('Хлопці', v_boys, 1), ('Дівчата', v_girls, 2)) g(name, cnt, ord)
   where g.cnt > 0
   order by g.ord;
  o_error := 'NONE';
end;
$$;
grant execute on routine pck_study_group.sex_divide to tavn_user;

-- The class's planned number of pupils, which the groups of a division add up to. It lives
-- with the classes, but is called only by the divisions' editor.
create or replace function pck_department.get_dep_plan_pupil_count(i_department_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select d.pupil_count from department d
                    where d.department_id = i_department_id), 0)
$$;
grant execute on routine pck_department.get_dep_plan_pupil_count to tavn_user;

-- The disciplines of the study plan of the group's class, each with 1 when the group learns
-- it (is_exists, and is_static_exists as stored) and 0 otherwise.
create or replace function pck_study_group.get_group_disciplines(i_study_group_id varchar)
returns table (study_group_id varchar, discipline_id integer, discipline_name varchar,
               district_id integer, is_exists integer, is_static_exists integer, rowid bigint)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select sg.study_group_id::varchar, dd.discipline_id::integer, dd.discipline_name::varchar,
         ds.district_id::integer,
         case when sgd.study_group_id is null then 0 else 1 end,
         case when sgd.study_group_id is null then 0 else 1 end,
         dd.rowid::bigint
    from study_group sg
    join department d on d.department_id = sg.department_id
    left join dict_school ds on ds.school_id = d.school_id
    join dict_discipline dd
      on dd.discipline_id in (select spd.discipline_id from study_plan_discipline spd
                               where spd.study_plan_id = d.study_plan_id)
    left join study_group_discipline sgd
      on sgd.study_group_id = sg.study_group_id and sgd.discipline_id = dd.discipline_id
   where sg.study_group_id = i_study_group_id
$$;
grant execute on routine pck_study_group.get_group_disciplines to tavn_user;
