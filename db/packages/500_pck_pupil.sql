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
