-- The move of a class's pupils at the end of a study year (the pupil list's transfer wizard):
-- on to a class of the next study year, out of the school as graduates, both at once (the
-- ninth class going on to the tenth), or kept in the same parallel for a second year. The
-- wizard sends the chosen pupils and their leaving documents as arrays of keys; every pupil and
-- every document is checked here, whatever the wizard showed (docs/pupils.md, "The year
-- transfer"). The marks it may put first are pck_pupil_utils.set_no_rate and
-- set_not_attestation_rate (542_pck_pupil_utils_year_marks.sql).
create schema if not exists pck_pupil_utils;

-- Transfer types, as the wizard numbers them.
--   1 on to the next study year, 2 graduate and go on to the next year (the ninth class),
--   3 graduate, 4 a second year in the same parallel.

-- Whether a class of the parallel may take the operation: the first classes up to the zero
-- class (13) go on or stay; the fourth may also leave (a primary school's last class); the
-- ninth graduates, with or without going on; the eleventh goes on to a twelfth only where
-- the installation keeps one (the setting EXISTS_GRADUATE_12); the twelfth graduates.
create or replace function pck_pupil_utils.transfer_allowed(i_parallel_id integer,
                                                            i_transfer_type integer)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(case
           when i_parallel_id in (1, 2, 3, 5, 6, 7, 8, 10, 13) then i_transfer_type in (1, 4)
           when i_parallel_id = 4 then i_transfer_type in (1, 3, 4)
           when i_parallel_id = 9 then i_transfer_type in (2, 3, 4)
           when i_parallel_id = 11 then i_transfer_type in (3, 4)
             or (i_transfer_type = 1 and pck_setting.get_exists_graduate_12() = 1)
           when i_parallel_id = 12 then i_transfer_type in (3, 4)
           else false
         end, false)
$$;

-- The group of leaving documents a graduate of the parallel chooses from: 3 for the ninth
-- class, 4 for the senior ones; none (-1) below.
create or replace function pck_pupil_utils.exit_document_group(i_parallel_id integer)
returns integer
language sql
immutable
as $$
  select case when i_parallel_id = 9 then 3
              when i_parallel_id between 10 and 12 then 4
              else -1 end
$$;

-- The state a graduate of the parallel leaves with: basic secondary education (5) after the
-- ninth class, complete (18) after the senior ones; a primary school's fourth class leaves for
-- another school (2).
create or replace function pck_pupil_utils.graduate_state(i_parallel_id integer)
returns integer
language sql
immutable
as $$
  select case when i_parallel_id = 9 then 5
              when i_parallel_id between 10 and 12 then 18
              else 2 end
$$;

-- The operation's date: not after today and less than a year ago; graduating and going on at
-- once writes two states on two days, so that date must be at least three days ago.
create or replace function pck_pupil_utils.check_transfer_date(i_transfer_type integer,
                                                               i_transfer_date date)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_today date := current_date;
begin
  if i_transfer_date is null
     or i_transfer_date <= (v_today - interval '1 year')::date
     or (i_transfer_type = 2 and i_transfer_date >= v_today - 2)
     or i_transfer_date > v_today then
    perform pck_error.raise_application_error(-20570,
      'Дата операції не може бути пізнішою за сьогоднішню або ранішою ніж рік тому; для '
      'випуску з переведенням на наступний рік вона має бути раніше за сьогоднішню хоча б '
      'на три дні.');
  end if;
end;
$$;

-- The move itself. i_pupil_list holds the pupils' keys and i_pupil_priv_list, in the same
-- order, the leaving document chosen for each (-1: none), both bound arrays, never pasted into
-- a statement. i_department_id is the destination class
-- (null for a plain graduation). i_source_department_id is the class the wizard showed; when
-- left out, the class of the first pupil listed. i_row_versions holds, in the same order, each
-- pupil's version as the wizard read him: a pupil another user changed since (his card saved,
-- today's version of it corrected in the history) is refused with ORA-20010, so that the move
-- never writes over what the wizard did not see (docs/concurrent-edits.md).
--
-- Whole-call faults raise: no right (20500), a wrong date (20570), a pupil who has meanwhile
-- left the class (20571), a call that does not fit the class (20572: operation, destination,
-- lists). Faults of single pupils (state, school, document, a later state) are gathered into
-- o_error_list, one line a pupil, and then nothing at all is written; the caller rolls back
-- and shows the text. Otherwise, for every pupil, the marks of the ending year go into the
-- mark history first (pck_pupil.save_hist_test_result), then the class, the states and the
-- document; o_error_list stays null. Nothing commits: the wizard commits the whole.
create or replace procedure pck_pupil_utils.pupil_transfer(
  i_pupil_list varchar[], i_department_id varchar, i_transfer_type integer,
  out o_error_list varchar, i_transfer_date date, i_pupil_priv_list varchar[],
  i_source_department_id varchar default null, i_row_versions varchar[] default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  -- Taken as flat lists from 1, whatever bounds or dimensions the caller's arrays have.
  v_pupils    varchar[] := array(select x from unnest(i_pupil_list) x);
  v_docs      varchar[] := array(select x from unnest(i_pupil_priv_list) x);
  v_versions  varchar[] := array(select x from unnest(i_row_versions) x);
  v_doc_ids   integer[] := '{}';
  v_source    department%rowtype;
  v_dest      department%rowtype;
  v_lower     integer;
  v_upper     integer;
  v_group     integer;
  v_errors    text[] := '{}';
  v_pupil     record;
  v_state     record;
  v_doc       record;
  v_other     varchar;
  v_name      text;
  v_own       integer := pck_pupil.own_school_id();
  v_id        varchar;
  v_doc_id    integer;
  v_leave     integer;
  i           integer;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('department', i_department_id, 'department', i_source_department_id);
  perform pck_school_key.check_list('pupil', i_pupil_list);
  if i_transfer_type is null or i_transfer_type not between 1 and 4 then
    perform pck_error.raise_application_error(-20572, 'Невідома операція переведення учнів.');
  end if;
  perform pck_pupil_utils.check_transfer_date(i_transfer_type, i_transfer_date);

  if cardinality(v_pupils) = 0 then
    perform pck_error.raise_application_error(-20572, 'Не вибрано жодного учня.');
  end if;
  if cardinality(v_docs) is distinct from cardinality(v_pupils) then
    perform pck_error.raise_application_error(-20572,
      'Кількість документів не відповідає кількості вибраних учнів.');
  end if;
  if i_row_versions is not null and cardinality(v_versions) <> cardinality(v_pupils) then
    perform pck_error.raise_application_error(-20572,
      'Кількість версій не відповідає кількості вибраних учнів.');
  end if;
  for i in 1 .. cardinality(v_docs) loop
    if v_docs[i] is null or v_docs[i] !~ '^-?[0-9]{1,9}$' then
      perform pck_error.raise_application_error(-20572,
        format('Неправильний код документа: "%s".', left(v_docs[i], 20)));
    end if;
    v_doc_ids := v_doc_ids || v_docs[i]::integer;
  end loop;

  -- The source class: the one the wizard showed, else the first pupil's.
  select d.* into v_source
    from department d
   where d.department_id = coalesce(nullif(i_source_department_id, ''),
                                    (select p.department_id from pupil p
                                      where p.pupil_id = v_pupils[1]));
  if not found then
    perform pck_error.raise_application_error(-20572,
      'Клас, з якого переводяться учні, не знайдено. Оновіть дані.');
  end if;
  if not pck_pupil_utils.transfer_allowed(v_source.parallel_id, i_transfer_type) then
    perform pck_error.raise_application_error(-20572,
      format('Для класу %s ця операція не передбачена.', v_source.department_name));
  end if;

  -- The destination: a class of the next study year, in the parallels the operation leads
  -- to (the zero class goes on to the first or second; nothing else goes to the zero class);
  -- a graduation has none.
  if i_transfer_type = 3 then
    if nullif(i_department_id, '') is not null then
      perform pck_error.raise_application_error(-20572,
        'Випущені учні не переводяться до іншого класу.');
    end if;
  else
    if i_transfer_type = 4 then
      v_lower := v_source.parallel_id;
      v_upper := v_source.parallel_id;
    elsif v_source.parallel_id = 13 then
      v_lower := 1;
      v_upper := 2;
    else
      v_lower := v_source.parallel_id + 1;
      v_upper := least(v_source.parallel_id + 2, 12);
    end if;
    select d.* into v_dest from department d where d.department_id = i_department_id;
    if not found or v_dest.study_year_id <> v_source.study_year_id + 1
       or v_dest.parallel_id not between v_lower and v_upper
       or v_dest.school_id is distinct from v_source.school_id then
      perform pck_error.raise_application_error(-20572,
        format('Учнів класу %s не можна перевести до вибраного класу: потрібен клас %s '
               'наступного навчального року.', v_source.department_name,
               case when v_lower = v_upper then format('%s-ї паралелі', v_lower)
                    else format('%s-ї або %s-ї паралелі', v_lower, v_upper) end));
    end if;
  end if;
  v_group := case when i_transfer_type in (2, 3)
                  then pck_pupil_utils.exit_document_group(v_source.parallel_id) else -1 end;
  v_leave := pck_pupil_utils.graduate_state(v_source.parallel_id);

  -- Every pupil, locked (bounded by lock_timeout) while he is checked and moved.
  for i in 1 .. cardinality(v_pupils) loop
    v_id := v_pupils[i];
    v_doc_id := v_doc_ids[i];
    select p.pupil_id, p.department_id, p.school_id, p.xmin::text as row_version,
           concat_ws(' ', p.last_name, p.first_name, p.middle_name) as fio
      into v_pupil
      from pupil p where p.pupil_id = v_id
       for update;
    if not found then
      v_errors := v_errors || format('Учня з кодом "%s" не знайдено.', left(v_id, 20));
      continue;
    end if;
    v_name := v_pupil.fio;
    if v_pupil.department_id is distinct from v_source.department_id then
      perform pck_error.raise_application_error(-20571,
        format('Учень %s уже не в класі %s: його клас змінено. Оновіть дані та повторіть '
               'операцію.', v_name, v_source.department_name));
    end if;
    perform pck_row_version.check_version(v_versions[i], v_pupil.row_version,
      format('Учня %s змінено іншим користувачем. Оновіть дані та повторіть операцію.',
             v_name));
    if array_position(v_pupils, v_id) < i then
      v_errors := v_errors || format('%s: учня вибрано двічі.', v_name);
      continue;
    end if;
    if v_own is null or v_pupil.school_id is distinct from v_own then
      v_errors := v_errors || format('%s: учень не цієї школи.', v_name);
      continue;
    end if;
    -- The latest state, whatever its date: only a studying pupil moves.
    select h.pupil_state_id, h.actual_from, s.pupil_state_name into v_state
      from hist_pupil_state h
      join dict_pupil_state s on s.pupil_state_id = h.pupil_state_id
     where h.pupil_id = v_id
     order by h.actual_from desc
     limit 1;
    if not found or v_state.pupil_state_id not in (1, 6, 7, 8, 14) then
      v_errors := v_errors || format('%s: стан учня "%s" не дозволяє переведення.', v_name,
                                     coalesce(v_state.pupil_state_name, 'не вказано'));
      continue;
    end if;
    if i_transfer_type in (2, 3) then
      if v_state.actual_from >= i_transfer_date then
        v_errors := v_errors || format('%s: останній стан учня датовано %s, не раніше за дату '
                                       'операції.', v_name,
                                       to_char(v_state.actual_from, 'DD.MM.YYYY'));
        continue;
      end if;
      if v_leave in (5, 18) and exists (select from hist_pupil_state h
                                         where h.pupil_id = v_id
                                           and h.pupil_state_id = v_leave) then
        v_errors := v_errors || format('%s: учень уже отримав %s середню освіту.', v_name,
                                       case v_leave when 5 then 'базову' else 'повну загальну' end);
        continue;
      end if;
    end if;
    if v_doc_id <> -1 then
      select dp.pup_privilege_id, dp.pup_privilege_name, dp.pup_group_privilege_id,
             dp.subgroup_id
        into v_doc
        from dict_pup_privilege dp where dp.pup_privilege_id = v_doc_id;
      if not found or v_group = -1 or v_doc.pup_group_privilege_id <> v_group then
        v_errors := v_errors || format('%s: документ з кодом %s не видається за цієї операції.',
                                       v_name, v_doc_id);
        continue;
      end if;
      select dp.pup_privilege_name into v_other
        from pupil_privilege pp
        join dict_pup_privilege dp on dp.pup_privilege_id = pp.privilege_id
       where pp.pupil_id = v_id and pp.privilege_id <> v_doc_id
         and dp.pup_group_privilege_id = v_group
         and dp.subgroup_id is not distinct from v_doc.subgroup_id;
      if found then
        v_errors := v_errors || format('%s: учень уже має документ "%s".', v_name, v_other);
        continue;
      end if;
    end if;
  end loop;

  if cardinality(v_errors) > 0 then
    o_error_list := array_to_string(v_errors, E'\n');
    return;
  end if;

  for i in 1 .. cardinality(v_pupils) loop
    v_id := v_pupils[i];
    call pck_pupil.save_hist_test_result(i_pupil_id => v_id);
    if i_transfer_type in (2, 3) then
      select h.pupil_state_id into v_state
        from hist_pupil_state h where h.pupil_id = v_id
       order by h.actual_from desc limit 1;
      insert into hist_pupil_state (pupil_id, actual_from, pupil_state_id)
      values (v_id, i_transfer_date::timestamp, v_leave);
      if i_transfer_type = 2 then
        -- Going on the next day in the form of study the pupil had.
        insert into hist_pupil_state (pupil_id, actual_from, pupil_state_id)
        values (v_id, (i_transfer_date + 1)::timestamp, v_state.pupil_state_id);
      end if;
      if v_doc_ids[i] <> -1 then
        insert into pupil_privilege (pupil_id, privilege_id)
        values (v_id, v_doc_ids[i])
        on conflict do nothing;
      end if;
    end if;
    -- The class he leaves stays in his history, the card after the move is today's version.
    if i_transfer_type <> 3 then
      call pck_pupil.keep_class_version(v_id);
      update pupil set department_id = v_dest.department_id where pupil_id = v_id;
    end if;
    call pck_pupil.keep_version(v_id);
  end loop;
  o_error_list := null;
end;
$$;
grant execute on routine pck_pupil_utils.pupil_transfer to tavn_user;
