-- Pupils: what other areas ask of the pupils' records.
create schema if not exists pck_pupil;

-- Null when no pupil's relative has this position at work, else why it cannot be deleted.
create or replace function pck_pupil.is_can_delete_position_job(i_position_job_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case
           when pck_check_relation.has_reference('pupil_parent', 'position_job_id',
                                                 i_position_job_id)
             then 'Посаду вказано в анкетах родичів учнів. Видалення неможливе.'
         end::varchar
$$;

-- The pupil's current state: that of the latest state record dated not after now (null when
-- the pupil has none yet).
create or replace function pck_pupil.get_pupil_state_id(i_pupil_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select hps.pupil_state_id
    from hist_pupil_state hps
   where hps.pupil_id = i_pupil_id and hps.actual_from <= localtimestamp
   order by hps.actual_from desc
   limit 1
$$;

-- Whether the caller may change pupils' records: "Редагування особових справ учнів" (3) or
-- administration, as the membership of um_tavn_pupil_edit keeps them.
create or replace function pck_pupil.can_edit_pupils()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pg_catalog.pg_has_role(session_user, 'um_tavn_pupil_edit', 'MEMBER')
$$;

-- Every routine that writes a pupil's record asks this first.
create or replace function pck_pupil.check_edit_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_pupil.can_edit_pupils() then
    perform pck_error.raise_application_error(-20500,
      'Немає права редагувати особові справи учнів ("Редагування особових справ учнів").');
  end if;
end;
$$;

-- The installation's own school as the read-only mark compares it: null when the setting holds
-- no number.
create or replace function pck_pupil.own_school_id()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select s.setting_value::integer
    from setting s
   where s.setting_id = 'SCHOOL_ID' and s.setting_value ~ '^-?[0-9]+$'
$$;

-- The read-only mark over values the caller has at hand: 1 when the caller may not edit
-- pupils' records (i_can_edit), the pupil belongs to another school than the installation's
-- (i_own_school_id; none known counts as another) or the current state is a way of leaving
-- the school; else 0. The pupil list gives it the school and state of each row and the right
-- and the own school once for the statement (scalar subqueries): PostgreSQL then folds the
-- rule into the list's statement, where a routine that looked them up itself was called once
-- per row and took most of the time of a large school's list. So it queries nothing, has no
-- search_path of its own and uses every argument once.
create or replace function pck_pupil.read_only_mark(i_can_edit boolean,
                                                    i_own_school_id integer,
                                                    i_school_id integer,
                                                    i_pupil_state_id integer)
returns integer
language sql
stable
as $$
  select case
           when not coalesce(i_can_edit, false)
             or not coalesce(i_school_id = i_own_school_id, false)
             or i_pupil_state_id in (2, 3, 4, 9, 10, 11, 12, 13, 16, 17) then 1
           else 0
         end
$$;

-- 1 when the pupil's record is only to be looked at (read_only_mark for the pupil's school
-- and current state); a pupil that does not exist gives 1.
create or replace function pck_pupil.has_pupil_read_only_state(i_pupil_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select pck_pupil.read_only_mark(pck_pupil.can_edit_pupils(),
                                                   pck_pupil.own_school_id(), p.school_id,
                                                   pck_pupil.get_pupil_state_id(p.pupil_id))
                     from pupil p
                    where p.pupil_id = i_pupil_id), 1)
$$;
