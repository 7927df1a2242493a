-- The data checks of the main menu's "Службові програми". Each writes its findings into the
-- calling session's journal as action 5 (the protocol window's own), one row per finding, and
-- a single hint when it found nothing, so the protocol never stands empty.

-- The history of the employees' states: an employee without any state, two states from one
-- date, a state repeated without a change between, a state that begins in the future. Only
-- an administrator may run it (it reads every employee's card).
create or replace procedure pck_checker.checker_ank_hist()
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean := false;
  r record;
begin
  perform pck_user_management_shared.check_admin_right();
  call pck_action_journal.clear_action(5);
  for r in
    select e.employee_id, concat_ws(' ', e.last_name, e.first_name, e.middle_name) as emp_name
      from employee e
     where not exists (select from hist_emp_state h where h.employee_id = e.employee_id)
     order by 2, 1
  loop
    v_found := true;
    call pck_action_journal.write_finding(5, 2,
      pck_action_journal.pair('DM', format('%s: в історії немає жодного стану співробітника.',
                                           r.emp_name)),
      r.employee_id, 'E');
  end loop;
  for r in
    select h.employee_id, h.actual_from, h.employee_state_id, h.prev_state, h.prev_from,
           concat_ws(' ', e.last_name, e.first_name, e.middle_name) as emp_name,
           s.employee_state_name
      from (select x.*,
                   lag(x.employee_state_id) over w as prev_state,
                   lag(x.actual_from) over w as prev_from
              from hist_emp_state x
            window w as (partition by x.employee_id order by x.actual_from, x.hist_emp_state_id)) h
      join employee e on e.employee_id = h.employee_id
      join dict_employee_state s on s.employee_state_id = h.employee_state_id
     order by emp_name, h.employee_id, h.actual_from
  loop
    if r.prev_from::date = r.actual_from::date then
      v_found := true;
      call pck_action_journal.write_finding(5, 1,
        pck_action_journal.pair('DM', format('%s: два стани з однієї дати %s.',
                                             r.emp_name, to_char(r.actual_from, 'dd.mm.yyyy'))),
        r.employee_id, 'HE');
    elsif r.prev_state = r.employee_state_id then
      v_found := true;
      call pck_action_journal.write_finding(5, 3,
        pck_action_journal.pair('DM', format('%s: стан "%s" з %s повторює попередній.',
                                             r.emp_name, r.employee_state_name,
                                             to_char(r.actual_from, 'dd.mm.yyyy'))),
        r.employee_id, 'HE');
    end if;
    if r.actual_from > current_date then
      v_found := true;
      call pck_action_journal.write_finding(5, 3,
        pck_action_journal.pair('DM', format('%s: стан "%s" починається в майбутньому (%s).',
                                             r.emp_name, r.employee_state_name,
                                             to_char(r.actual_from, 'dd.mm.yyyy'))),
        r.employee_id, 'HE');
    end if;
  end loop;
  if not v_found then
    call pck_action_journal.write_finding(5, 3,
      pck_action_journal.pair('DM', 'Розбіжностей в історії співробітників не знайдено.'));
  end if;
end;
$$;
grant execute on routine pck_checker.checker_ank_hist to tavn_user;

-- The moves of classes from one study year to the next (study years and parallels are
-- numbered by year): a class whose parallel goes on next year, but without a class of its
-- letter (an error: its pupils have nowhere to go), and a class of next year with no class of
-- its letter a parallel lower the year before (a hint: a class formed anew). Classes of one
-- school are compared with each other only; the last parallel of a school goes nowhere.
create or replace procedure pck_checker.checker_paralel_grow()
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean := false;
  r record;
begin
  call pck_action_journal.clear_action(5);
  for r in
    select d.department_id, d.department_name, y.study_year_name,
           n.study_year_name as next_year_name, d.parallel_id + 1 as next_parallel, d.alpha
      from department d
      join dict_study_year y on y.study_year_id = d.study_year_id
      join dict_study_year n on n.study_year_id = d.study_year_id + 1
     where exists (select from department x
                    where x.study_year_id = d.study_year_id + 1
                      and x.parallel_id = d.parallel_id + 1
                      and x.school_id is not distinct from d.school_id)
       and not exists (select from department x
                        where x.study_year_id = d.study_year_id + 1
                          and x.parallel_id = d.parallel_id + 1
                          and x.alpha is not distinct from d.alpha
                          and x.school_id is not distinct from d.school_id)
     order by d.study_year_id, d.parallel_id, d.alpha
  loop
    v_found := true;
    call pck_action_journal.write_finding(5, 2,
      pck_action_journal.pair('DM', format('Клас %s (%s) не переходить у %s: немає класу %s%s.',
                                           r.department_name, r.study_year_name,
                                           r.next_year_name, r.next_parallel,
                                           coalesce('-' || r.alpha, ''))),
      r.department_id, null);
  end loop;
  for r in
    select d.department_id, d.department_name, y.study_year_name,
           p.study_year_name as prev_year_name
      from department d
      join dict_study_year y on y.study_year_id = d.study_year_id
      join dict_study_year p on p.study_year_id = d.study_year_id - 1
     where d.parallel_id > 1
       and exists (select from department x
                    where x.study_year_id = d.study_year_id - 1
                      and x.parallel_id = d.parallel_id - 1
                      and x.school_id is not distinct from d.school_id)
       and not exists (select from department x
                        where x.study_year_id = d.study_year_id - 1
                          and x.parallel_id = d.parallel_id - 1
                          and x.alpha is not distinct from d.alpha
                          and x.school_id is not distinct from d.school_id)
     order by d.study_year_id, d.parallel_id, d.alpha
  loop
    v_found := true;
    call pck_action_journal.write_finding(5, 3,
      pck_action_journal.pair('DM', format('Клас %s (%s) не має попередника в %s.',
                                           r.department_name, r.study_year_name,
                                           r.prev_year_name)),
      r.department_id, null);
  end loop;
  if not v_found then
    call pck_action_journal.write_finding(5, 3,
      pck_action_journal.pair('DM', 'Розбіжностей у переходах класів не знайдено.'));
  end if;
end;
$$;
grant execute on routine pck_checker.checker_paralel_grow to tavn_user;
