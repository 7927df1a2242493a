-- Pupils' marks are personal data of minors: only the members of um_tavn_pupil ("Облік
-- учнів", which "Успішність учнів" and "Табель учня" presuppose, or "Адміністрування") read
-- them. Runs after the grants of every program user (990), which it narrows.
revoke select on tavn.test_result, tavn.hist_test_result from tavn_user;
grant select on tavn.test_result, tavn.hist_test_result to um_tavn_pupil;
