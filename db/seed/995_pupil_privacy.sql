-- Pupils are minors: what a pupil's record holds beyond the names, the class, the sex, the
-- personal plan and the school, and the register of the micro-district, are read only by the
-- members of um_tavn_pupil ("Облік учнів" or "Адміністрування";
-- pck_um_admin_shared.sync_operation_role keeps them so). Runs after the grants of every
-- program user (990), which it narrows.
revoke select on tavn.pupil from tavn_user;
grant select (rowid, pupil_id, last_name, first_name, middle_name, sex_id, department_id,
              school_id, study_plan_id) on tavn.pupil to tavn_user;
grant select on tavn.pupil to um_tavn_pupil;

revoke select on tavn.mc_child, tavn.mc_alien from tavn_user;
grant select on tavn.mc_child, tavn.mc_alien to um_tavn_pupil;
grant usage on schema tavn to um_tavn_pupil;

-- Members that the rights already name (a database loaded into a server that has the users).
select pck_um_admin_shared.sync_admin_role();

-- The pupil card's own tables (schema/515_pupil_card.sql).
revoke select on tavn.hist_pupil, tavn.pupil_parent, tavn.pupil_division,
                 tavn.pupil_forward_employment, tavn.pupil_privilege, tavn.pupil_competition
  from tavn_user;
grant select on tavn.hist_pupil, tavn.pupil_parent, tavn.pupil_division,
                tavn.pupil_forward_employment, tavn.pupil_privilege, tavn.pupil_competition
  to um_tavn_pupil;
-- The card's states (with their free-text comments) and the disciplines a pupil chose
-- (schema/505_pupil_groups.sql) are the card's as well. What other areas need of them they get
-- from routines that answer only that (pck_department.get_foreign_lang_counts, ...).
revoke select on tavn.hist_pupil_state, tavn.pupil_discipline_link from tavn_user;
grant select on tavn.hist_pupil_state, tavn.pupil_discipline_link to um_tavn_pupil;
