-- Foreign languages of whole classes: a language under one number (66 first, 67 second, 68
-- third) given to, or the language of a number taken from, every studying pupil of the chosen
-- classes. The wizard's preview and the write judge each pupil by the same functions, so what
-- the preview lists as left out is what the write leaves out, and a pupil whose languages
-- changed since the preview is judged anew.
create schema if not exists pck_pupil_utils;

-- Studying in a class: the pupil's latest state, whatever its date, is 1, 6, 7, 8 or 14.
create or replace function pck_pupil_utils.foreign_studies(i_pupil_id varchar)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select h.pupil_state_id in (1, 6, 7, 8, 14)
                     from hist_pupil_state h
                    where h.pupil_id = i_pupil_id
                    order by h.actual_from desc
                    limit 1), false)
$$;
grant execute on routine pck_pupil_utils.foreign_studies to tavn_user;

-- The pupil's languages against the number: o_up those under a lower number, o_down under a
-- higher one, o_was those that are the language itself (under any number).
create or replace function pck_pupil_utils.foreign_counts(i_pupil_id varchar,
                                                          i_over_discipline_id integer,
                                                          i_sub_discipline_id integer,
                                                          out o_up integer, out o_down integer,
                                                          out o_was integer)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select count(*) filter (where l.over_discipline_id < i_over_discipline_id)::integer,
         count(*) filter (where l.over_discipline_id > i_over_discipline_id)::integer,
         count(*) filter (where l.sub_discipline_id = i_sub_discipline_id)::integer
    from pupil_discipline_link l
   where l.pupil_id = i_pupil_id
$$;
grant execute on routine pck_pupil_utils.foreign_counts to tavn_user;

-- Whether the change passes the pupil by. Giving a language: the pupil has it already (rule 3)
-- or lacks a language under a lower number (rule 4: a gap). Taking one away: the pupil has a
-- language under a higher number (rule 5: a gap).
create or replace function pck_pupil_utils.foreign_left_out(i_pupil_id varchar,
                                                            i_over_discipline_id integer,
                                                            i_sub_discipline_id integer,
                                                            i_only_delete integer)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when i_only_delete = 1 then c.o_down > 0
              else c.o_was > 0 or (i_over_discipline_id - 66) - c.o_up > 0 end
    from pck_pupil_utils.foreign_counts(i_pupil_id, i_over_discipline_id,
                                        i_sub_discipline_id) c
$$;
grant execute on routine pck_pupil_utils.foreign_left_out to tavn_user;

-- What the preview says of a pupil: whether rules 3 and 4 hold for a language given, rule 5
-- for one taken away.
create or replace function pck_pupil_utils.foreign_rule_text(i_pupil_id varchar,
                                                             i_over_discipline_id integer,
                                                             i_sub_discipline_id integer,
                                                             i_only_delete integer)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case
           when i_only_delete = 1 then
             case when c.o_down = 0 then 'Правило 5 вик-ся.' else 'Правило 5 не вик-ся.' end
           else
             concat(case when c.o_was = 0 then 'Правило 3 вик-ся; '
                         else 'Правило 3 не вик-ся; ' end,
                    case when (i_over_discipline_id - 66) - c.o_up = 0 then 'Правило 4 вик-ся.'
                         else 'Правило 4 не вик-ся.' end)
         end::varchar
    from pck_pupil_utils.foreign_counts(i_pupil_id, i_over_discipline_id,
                                        i_sub_discipline_id) c
$$;
grant execute on routine pck_pupil_utils.foreign_rule_text to tavn_user;

-- Gives the language i_sub_discipline_id under the number i_over_discipline_id (replacing
-- another language of that number, rule 2) to each pupil of the list, or with i_only_delete = 1
-- takes the number's language away. Needs "Редагування особових справ учнів"; every pupil must
-- be one of this school, or nothing is written. i_row_versions holds, in the same order, each
-- pupil's version as the wizard read him: one another user changed since (his card saved,
-- today's version of it corrected in the history) refuses the whole call with ORA-20010, a
-- missing version too, so that the version of today kept below never replaces what the wizard
-- did not see. Each pupil's row is locked and judged as it is now: one who no longer studies,
-- or whom rules 3-5 leave out, is passed by. A changed pupil's row gets a new version, so a card
-- of his opened before is refused when it saves, and his card is kept as its version of today
-- (pck_pupil.keep_version). Returns the ids of the pupils changed, joined by ",". Commits
-- nothing.
create or replace procedure pck_pupil_utils.set_foreign(i_pupil_list varchar[],
                                                        i_over_discipline_id integer,
                                                        i_sub_discipline_id integer,
                                                        i_only_delete integer,
                                                        out o_changed_list varchar,
                                                        i_row_versions varchar[] default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_link_id   varchar;
  v_pupil_id  varchar;
  v_read      varchar;
  v_version   varchar;
  v_school_id integer;
  v_changed   varchar[] := '{}';
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check_list('pupil', i_pupil_list);
  if i_over_discipline_id is null or i_over_discipline_id not in (66, 67, 68) then
    perform pck_error.raise_application_error(-20592,
      'Номер іноземної мови має бути першим, другим або третім.');
  end if;
  if i_only_delete is null or i_only_delete not in (0, 1) then
    perform pck_error.raise_application_error(-20593,
      'Невідома операція з іноземною мовою учнів.');
  end if;
  if i_only_delete = 0 then
    v_link_id := pck_pupil.discipline_link_id(i_over_discipline_id, i_sub_discipline_id);
  end if;
  -- In the order of the keys, so that two such calls never wait for each other in a circle;
  -- each key with the version beside it (none where the list of versions is shorter).
  for v_pupil_id, v_read in select distinct trim(u.id), u.version
                              from unnest(i_pupil_list, i_row_versions) u(id, version)
                             where nullif(trim(u.id), '') is not null order by 1, 2 loop
    select p.school_id, p.xmin::text into v_school_id, v_version
      from pupil p where p.pupil_id = v_pupil_id for update;
    if not found then
      perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
    end if;
    if v_school_id is distinct from pck_pupil.own_school_id() then
      perform pck_error.raise_application_error(-20511,
        'Анкета учня доступна лише для перегляду.');
    end if;
    perform pck_row_version.check_version(v_read, v_version);
    if not pck_pupil_utils.foreign_studies(v_pupil_id)
       or pck_pupil_utils.foreign_left_out(v_pupil_id, i_over_discipline_id,
                                           i_sub_discipline_id, i_only_delete) then
      continue;
    end if;
    if i_only_delete = 1 then
      delete from pupil_discipline_link l
       where l.pupil_id = v_pupil_id and l.over_discipline_id = i_over_discipline_id;
      if not found then
        continue;
      end if;
    else
      update pupil_discipline_link l set discipline_link_id = v_link_id
       where l.pupil_id = v_pupil_id and l.over_discipline_id = i_over_discipline_id;
      if not found then
        insert into pupil_discipline_link (pupil_discipline_link_id, pupil_id,
                                           discipline_link_id)
        values (get_unique_12(), v_pupil_id, v_link_id);
      end if;
    end if;
    perform pck_row_version.touch_row('tavn.pupil', 'pupil_id', v_pupil_id);
    call pck_pupil.keep_version(v_pupil_id);
    v_changed := v_changed || v_pupil_id;
  end loop;
  o_changed_list := array_to_string(v_changed, ',');
end;
$$;
grant execute on routine pck_pupil_utils.set_foreign to tavn_user;
