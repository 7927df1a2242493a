-- Pupils' marks of this study year (test_result): written one mark at a time by the report
-- card and the marks window. Every write is decided here, whatever window sends it: the right
-- "Успішність учнів" (4) or administration, a pupil of the installation's own school, a
-- current state in which the pupil studies (1, 6, 7, 8, 14, 15; cnstErrorBadState), a
-- discipline of the pupil's study plan, and the mark "ВОУ" only in the classes of the
-- parallels 1 and 2 (cnstErrVOURate). Errors 20560-20569 belong to this package.
create schema if not exists pck_test_result;

-- The mark "ВОУ" (verbal assessment of the first two years; dict_test_rate).
create or replace function pck_test_result.vou_rate_id()
returns integer
language sql
immutable
as $$
  select -3
$$;

-- Whether the caller may change marks: "Успішність учнів" (4) or administration.
create or replace function pck_test_result.can_edit_marks()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pck_user_management_shared.is_allow_oper_for_user(4, session_user::varchar) = 1
      or pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) = 1
$$;

-- The pupil of a mark about to be written: the right, the pupil, his school and his current
-- state. The pupil's row is locked (shared) so that his class or plan cannot change under the
-- checks that follow.
create or replace function pck_test_result.check_pupil(i_pupil_id varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_school_id integer;
  v_state_id  integer;
begin
  if not pck_test_result.can_edit_marks() then
    perform pck_error.raise_application_error(-20562,
      'Немає права змінювати оцінки учнів ("Успішність учнів").');
  end if;
  perform pck_school_key.check('pupil', i_pupil_id);
  select p.school_id into v_school_id from pupil p where p.pupil_id = i_pupil_id for share;
  if not found then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if v_school_id is distinct from pck_pupil.own_school_id() or v_school_id is null then
    perform pck_error.raise_application_error(-20563,
      'Учень навчається не в цій школі: його оцінки тут не змінюються.');
  end if;
  v_state_id := pck_pupil.get_pupil_state_id(i_pupil_id);
  if v_state_id is null or v_state_id not in (1, 6, 7, 8, 14, 15) then
    perform pck_error.raise_application_error(-20561,
      format('Не можна змінювати оцінки учню в стані [%s].',
             coalesce((select s.pupil_state_name from dict_pupil_state s
                        where s.pupil_state_id = v_state_id), 'без стану')));
  end if;
end;
$$;

-- The mark itself: the discipline is one of the pupil's study plan (his own, else his class's),
-- and "ВОУ" is given only in a class of the parallels 1 and 2 (for a pupil without a class,
-- by his plan's parallel).
create or replace function pck_test_result.check_mark(i_pupil_id varchar,
                                                      i_study_plan_discipline_id varchar,
                                                      i_test_rate_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_plan_id     varchar;
  v_parallel_id integer;
begin
  select coalesce(p.study_plan_id, d.study_plan_id), coalesce(d.parallel_id, sp.parallel_id)
    into v_plan_id, v_parallel_id
    from pupil p
    left join department d on d.department_id = p.department_id
    left join study_plan sp on sp.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id)
   where p.pupil_id = i_pupil_id;
  if v_plan_id is null
     or not exists (select from study_plan_discipline spd
                     where spd.study_plan_discipline_id = i_study_plan_discipline_id
                       and spd.study_plan_id = v_plan_id) then
    perform pck_error.raise_application_error(-20564,
      'Дисципліни немає в навчальному плані учня. Оновіть дані.');
  end if;
  if i_test_rate_id = pck_test_result.vou_rate_id()
     and coalesce(v_parallel_id not in (1, 2), true) then
    perform pck_error.raise_application_error(-20560,
      'Оцінку "ВОУ" ставлять лише учням 1-2 класів.');
  end if;
end;
$$;

-- A kind of result the program knows (1-6); a null mark is no mark (clearing is a deletion).
create or replace function pck_test_result.check_values(i_test_result_type_id integer,
                                                        i_test_rate_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_test_result_type_id is null
     or not exists (select from dict_test_result_type t
                     where t.test_result_type_id = i_test_result_type_id) then
    perform pck_error.raise_application_error(-20565, 'Невідомий вид оцінки.');
  end if;
  if i_test_rate_id is null
     or not exists (select from dict_test_rate r where r.test_rate_id = i_test_rate_id) then
    perform pck_error.raise_application_error(-20566, 'Такої оцінки немає в довіднику оцінок.');
  end if;
end;
$$;

-- The stored mark, locked; null when there is none.
create or replace function pck_test_result.lock_mark(i_pupil_id varchar,
                                                     i_study_plan_discipline_id varchar,
                                                     i_test_result_type_id integer,
                                                     out o_found boolean,
                                                     out o_test_rate_id integer)
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  select true, tr.test_rate_id into o_found, o_test_rate_id
    from test_result tr
   where tr.pupil_id = i_pupil_id
     and tr.study_plan_discipline_id = i_study_plan_discipline_id
     and tr.test_result_type_id = i_test_result_type_id
     for update;
  o_found := coalesce(o_found, false);
end;
$$;

-- A new mark where the window saw none. A mark that another user gave meanwhile is not
-- overwritten: the save is refused as a stale one (cnstErrRecordChanged).
create or replace procedure pck_test_result.test_result_insert(
  i_pupil_id varchar, i_study_plan_discipline_id varchar, i_test_result_type_id integer,
  i_test_rate_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_test_result.check_pupil(i_pupil_id);
  perform pck_school_key.check(
    'pupil', i_pupil_id, 'study_plan_discipline', i_study_plan_discipline_id);
  perform pck_test_result.check_values(i_test_result_type_id, i_test_rate_id);
  perform pck_test_result.check_mark(i_pupil_id, i_study_plan_discipline_id, i_test_rate_id);
  insert into test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                           test_rate_id)
  values (i_pupil_id, i_study_plan_discipline_id, i_test_result_type_id, i_test_rate_id)
  on conflict do nothing;
  if not found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;
grant execute on routine pck_test_result.test_result_insert to tavn_user;

-- A changed mark. i_old_test_rate_id is the mark the window read (its row version): when it
-- is given and the stored mark is another, or the mark is gone, the save is refused as a
-- stale one, so no user overwrites what another saved meanwhile.
create or replace procedure pck_test_result.test_result_update(
  i_pupil_id varchar, i_study_plan_discipline_id varchar, i_test_result_type_id integer,
  i_test_rate_id integer, i_old_test_rate_id integer default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_mark record;
begin
  perform pck_test_result.check_pupil(i_pupil_id);
  perform pck_school_key.check(
    'pupil', i_pupil_id, 'study_plan_discipline', i_study_plan_discipline_id);
  perform pck_test_result.check_values(i_test_result_type_id, i_test_rate_id);
  v_mark := pck_test_result.lock_mark(i_pupil_id, i_study_plan_discipline_id,
                                      i_test_result_type_id);
  if not v_mark.o_found
     or (i_old_test_rate_id is not null and v_mark.o_test_rate_id <> i_old_test_rate_id) then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
  perform pck_test_result.check_mark(i_pupil_id, i_study_plan_discipline_id, i_test_rate_id);
  update test_result tr
     set test_rate_id = i_test_rate_id
   where tr.pupil_id = i_pupil_id
     and tr.study_plan_discipline_id = i_study_plan_discipline_id
     and tr.test_result_type_id = i_test_result_type_id;
end;
$$;
grant execute on routine pck_test_result.test_result_update to tavn_user;

-- A cleared mark. i_old_test_rate_id as in the update: a mark changed or removed by another
-- user meanwhile is refused as stale.
create or replace procedure pck_test_result.test_result_delete(
  i_pupil_id varchar, i_study_plan_discipline_id varchar, i_test_result_type_id integer,
  i_old_test_rate_id integer default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_mark record;
begin
  perform pck_test_result.check_pupil(i_pupil_id);
  perform pck_school_key.check(
    'pupil', i_pupil_id, 'study_plan_discipline', i_study_plan_discipline_id);
  v_mark := pck_test_result.lock_mark(i_pupil_id, i_study_plan_discipline_id,
                                      i_test_result_type_id);
  if not v_mark.o_found
     or (i_old_test_rate_id is not null and v_mark.o_test_rate_id <> i_old_test_rate_id) then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
  delete from test_result tr
   where tr.pupil_id = i_pupil_id
     and tr.study_plan_discipline_id = i_study_plan_discipline_id
     and tr.test_result_type_id = i_test_result_type_id;
end;
$$;
grant execute on routine pck_test_result.test_result_delete to tavn_user;
