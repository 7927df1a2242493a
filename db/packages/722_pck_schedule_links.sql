-- What automatic timetabling needs to know besides the lessons: the cabinets each discipline
-- may be taught in (cabinet_discipline) and which teacher teaches which discipline to which
-- class or study group (study_group_emp_disc). The windows tick and clear pairs and triples;
-- each tick is a delta (inserted when absent, deleted when present), so two users' ticks never
-- overwrite each other. Written by an administrator, in a school's installation, for the
-- school's own cabinets, classes, groups and teachers.

-- Administration and a school's installation, as the link windows and the class window's
-- preferences ask before they let anything be changed.
create or replace function pck_schedule.check_link_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20741,
      'Змінювати дані для складання розкладу (кабінети, вчителів і дисципліни груп, '
      'побажання класів) може лише адміністратор.');
  end if;
  perform pck_schedule.check_school_installation();
end;
$$;

-- The cabinet of the school and a discipline of the dictionary, or an error.
create or replace function pck_schedule.check_cabinet_discipline(
  i_cabinet_id varchar, i_discipline_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from cabinet c
                  where c.cabinet_id = i_cabinet_id and c.cabinet_id <> '0'
                    and c.school_id = pck_setting.get_school_id())
     or not exists (select from dict_discipline d
                     where d.discipline_id = i_discipline_id and d.discipline_id > 0) then
    perform pck_error.raise_application_error(-20743,
      'Кабінет або дисципліну не знайдено. Оновіть дані.');
  end if;
end;
$$;

create or replace procedure pck_schedule.link_cabinet_discipline(
  i_cabinet_id varchar, i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_schedule.check_link_right();
  perform pck_school_key.check('cabinet', i_cabinet_id);
  perform pck_schedule.check_cabinet_discipline(i_cabinet_id, i_discipline_id);
  insert into cabinet_discipline (cabinet_id, discipline_id)
  values (i_cabinet_id, i_discipline_id)
  on conflict do nothing;
end;
$$;
grant execute on routine pck_schedule.link_cabinet_discipline to tavn_user;

create or replace procedure pck_schedule.unlink_cabinet_discipline(
  i_cabinet_id varchar, i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_schedule.check_link_right();
  perform pck_school_key.check('cabinet', i_cabinet_id);
  perform pck_schedule.check_cabinet_discipline(i_cabinet_id, i_discipline_id);
  delete from cabinet_discipline
   where cabinet_id = i_cabinet_id and discipline_id = i_discipline_id;
end;
$$;
grant execute on routine pck_schedule.unlink_cabinet_discipline to tavn_user;

-- A class or group of the school's classes, a teacher of the school (types 1 and 3) and a
-- discipline of the dictionary, or an error.
create or replace function pck_schedule.check_group_emp_disc(
  i_study_group_id varchar, i_employee_id varchar, i_discipline_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from study_group sg
                   join department d on d.department_id = sg.department_id
                  where sg.study_group_id = i_study_group_id
                    and d.school_id = pck_setting.get_school_id())
     or not exists (select from employee e
                     where e.employee_id = i_employee_id and e.employee_type_id in (1, 3)
                       and (e.school_id is null or e.school_id = pck_setting.get_school_id()))
     or not exists (select from dict_discipline dd
                     where dd.discipline_id = i_discipline_id and dd.discipline_id > 0) then
    perform pck_error.raise_application_error(-20744,
      'Навчальну групу, вчителя або дисципліну не знайдено. Оновіть дані.');
  end if;
end;
$$;

create or replace procedure pck_schedule.link_study_group_emp_disc(
  i_study_group_id varchar, i_employee_id varchar, i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_schedule.check_link_right();
  perform pck_school_key.check('study_group', i_study_group_id, 'employee', i_employee_id);
  perform pck_schedule.check_group_emp_disc(i_study_group_id, i_employee_id, i_discipline_id);
  insert into study_group_emp_disc (study_group_id, employee_id, discipline_id)
  values (i_study_group_id, i_employee_id, i_discipline_id)
  on conflict do nothing;
end;
$$;
grant execute on routine pck_schedule.link_study_group_emp_disc to tavn_user;

create or replace procedure pck_schedule.unlink_study_group_emp_disc(
  i_study_group_id varchar, i_employee_id varchar, i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_schedule.check_link_right();
  perform pck_school_key.check('study_group', i_study_group_id, 'employee', i_employee_id);
  perform pck_schedule.check_group_emp_disc(i_study_group_id, i_employee_id, i_discipline_id);
  delete from study_group_emp_disc
   where study_group_id = i_study_group_id and employee_id = i_employee_id
     and discipline_id = i_discipline_id;
end;
$$;
grant execute on routine pck_schedule.unlink_study_group_emp_disc to tavn_user;
