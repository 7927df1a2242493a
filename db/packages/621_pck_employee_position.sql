-- The positions the school's employees hold, with their salary rates: one routine writes every
-- change of an assignment (new, changed or ended), and a check at the end of a save holds the
-- assignments against the staffing table. The director check counts the heads of the
-- installation's own school.
create schema if not exists pck_employee;
create schema if not exists pck_setting;

-- The rates of the position that the current assignments of the school's employees hold.
create or replace function pck_employee.assigned_pay_rate(i_position_id integer)
returns numeric
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(sum(hep.quantity), 0)
    from hist_emp_position hep
    join employee e on e.employee_id = hep.employee_id
   where hep.position_id = i_position_id
     and hep.actual_to is null
     and coalesce(e.school_id, pck_setting.get_school_id()) = pck_setting.get_school_id()
$$;

-- Two saves of the positions window at once must not both pass the checks at their end (the
-- rates the staffing table gives, one director) on what each wrote alone. Every write of an
-- assignment therefore first locks the school's staffing rows (list_staff), all of them and in
-- the order of their positions, so that two saves never wait for each other in a circle: the
-- second save waits (bounded by lock_timeout) until the first has committed or rolled back,
-- and its checks then count the first one's assignments. The staffing table's editor locks its
-- row as well before it changes a rate, so neither passes its check on the other's old rate.
create or replace function pck_employee.lock_staffing()
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform from list_staff ls
    where ls.school_id = pck_setting.get_school_id()
    order by ls.position_id
      for update;
end;
$$;

-- Writes an assignment: a key not yet stored makes a new row, a stored one is changed (its
-- version must still be the one the window read); an end date takes the employee off the
-- position. Neither date may lie after today.
create or replace procedure pck_employee.emp_position_insert(
  out o_doa__rowid bigint,
  i_emp_position_id varchar,
  i_employee_id varchar,
  i_position_id integer,
  i_quantity numeric,
  i_actual_from date,
  i_actual_to date,
  i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_old_employee varchar;
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('emp_position', i_emp_position_id, 'employee', i_employee_id);
  perform pck_employee.check_key(i_emp_position_id, 'посада співробітника');
  if i_position_id is null or i_position_id <= 0
     or not exists (select from dict_position dp where dp.position_id = i_position_id) then
    perform pck_error.raise_application_error(-20644, 'Посаду не вказано або її немає.');
  end if;
  if i_quantity is null or i_quantity < 0 or i_quantity >= 1000 then
    perform pck_error.raise_application_error(-20645,
      'Кількість окладів має бути від 0 до 999.99.');
  end if;
  if i_actual_from is null or i_actual_from > current_date or i_actual_to > current_date then
    perform pck_error.raise_application_error(-20643,
      'Дата прийняття на посаду чи звільнення з посади не може бути більшою за поточну.');
  end if;
  perform pck_employee.lock_staffing();
  select hep.employee_id into v_old_employee
    from hist_emp_position hep where hep.emp_position_id = i_emp_position_id;
  if not found then
    insert into hist_emp_position as hep (emp_position_id, employee_id, position_id, quantity,
                                          actual_from, actual_to)
    values (i_emp_position_id, i_employee_id, i_position_id, i_quantity, i_actual_from,
            i_actual_to)
    returning hep.rowid, hep.xmin::text into o_doa__rowid, o_row_version;
    return;
  end if;
  if v_old_employee <> i_employee_id then
    perform pck_employee.check_edit_right(v_old_employee);
  end if;
  perform pck_row_version.lock_row('hist_emp_position', 'emp_position_id', i_emp_position_id,
                                   i_row_version);
  update hist_emp_position hep
     set employee_id = i_employee_id, position_id = i_position_id, quantity = i_quantity,
         actual_from = i_actual_from, actual_to = i_actual_to
   where hep.emp_position_id = i_emp_position_id
  returning hep.rowid, hep.xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_employee.emp_position_insert to tavn_user;

-- The end of a save of the positions window: nobody holds one position twice at once, and no
-- position has more rates assigned than the staffing table gives it.
create or replace procedure pck_employee.is_valid_emp_position()
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  r record;
begin
  select concat_ws(' ', e.last_name, e.first_name, e.middle_name) emp_name, dp.position_name
    into r
    from hist_emp_position hep
    join employee e on e.employee_id = hep.employee_id
    join dict_position dp on dp.position_id = hep.position_id
   where hep.actual_to is null and hep.position_id > 0
   group by e.employee_id, e.last_name, e.first_name, e.middle_name, dp.position_id,
            dp.position_name
  having count(*) > 1
   order by 1, 2
   limit 1;
  if found then
    perform pck_error.raise_application_error(-20640,
      format('Співробітник %s уже обіймає посаду "%s". Одну посаду двічі призначити не можна.',
             r.emp_name, r.position_name));
  end if;
  select dp.position_name, a.assigned, coalesce(ls.pay_rate, 0) pay_rate
    into r
    from (select hep.position_id, sum(hep.quantity) assigned
            from hist_emp_position hep
            join employee e on e.employee_id = hep.employee_id
           where hep.actual_to is null and hep.position_id > 0
             and coalesce(e.school_id, pck_setting.get_school_id()) = pck_setting.get_school_id()
           group by hep.position_id) a
    join dict_position dp on dp.position_id = a.position_id
    left join list_staff ls on ls.position_id = a.position_id
                           and ls.school_id = pck_setting.get_school_id()
   where a.assigned > coalesce(ls.pay_rate, 0)
   order by dp.position_name
   limit 1;
  if found then
    perform pck_error.raise_application_error(-20641,
      format('На посаду "%s" призначено %s окладів, а штатний розклад дає їй лише %s.',
             r.position_name, to_char(r.assigned, 'FM9990.00'), to_char(r.pay_rate, 'FM9990.00')));
  end if;
end;
$$;
grant execute on routine pck_employee.is_valid_emp_position to tavn_user;

-- How many employees of the installation's school hold the director's position (1) now.
create or replace function pck_setting.check_unique_director()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select count(distinct hep.employee_id)::integer
    from hist_emp_position hep
    join employee e on e.employee_id = hep.employee_id
   where hep.position_id = 1
     and hep.actual_to is null
     and hep.actual_from <= current_date
     and coalesce(e.school_id, pck_setting.get_school_id()) = pck_setting.get_school_id()
$$;
grant execute on routine pck_setting.check_unique_director to tavn_user;
