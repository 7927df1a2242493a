-- The interviews of the micro-district's children (where a child studies, why not, notes such
-- as a diagnosis) are minors' personal data like the cards: only "Облік учнів" or
-- administration reads them. Which schools they name stays open to everybody, for the pick
-- list of the schools children study in.
revoke select on tavn.mc_interview from tavn_user;
grant select (mc_interview_id, study_school_id) on tavn.mc_interview to tavn_user;
grant select on tavn.mc_interview to um_tavn_pupil;
