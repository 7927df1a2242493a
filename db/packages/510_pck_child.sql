-- The register of children living in the school's micro-district: what the pupil list does
-- with it (a pupil registered as living there or not, a child card deleted). The
-- micro-district's windows add the cards' own routines. The register is personal data of
-- minors: writing needs "Редагування особових справ учнів" (3) or administration.
create schema if not exists pck_child;

-- Registers the pupil as living in the micro-district: a link row without a child card. A
-- pupil already registered stays as he is.
create or replace procedure pck_child.pupil_register_alien(i_pupil_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  if not exists (select from pupil p where p.pupil_id = i_pupil_id) then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if pck_pupil.has_pupil_read_only_state(i_pupil_id) = 1 then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
  insert into mc_child (mc_child_id, pupil_id)
  values (get_unique_12(), i_pupil_id)
  on conflict (pupil_id) do nothing;
end;
$$;

-- Removes the pupil's registration: the link row goes when it holds no child card, else only
-- its pupil (the card stays a child of the register).
create or replace procedure pck_child.pupil_deregister_alien(i_pupil_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  delete from mc_child where pupil_id = i_pupil_id and mc_alien_id is null;
  update mc_child set pupil_id = null where pupil_id = i_pupil_id;
end;
$$;

-- Deletes a child card with its link and interviews.
create or replace procedure pck_child.mc_alien_delete(i_mc_alien_id varchar)
  language plpgsql
  security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  delete from mc_interview where mc_child_id = i_mc_alien_id;
  delete from mc_alien where mc_alien_id = i_mc_alien_id;
end;
$$;
