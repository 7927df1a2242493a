-- The program's SQL trace (switched on from the main window) has every statement of the
-- user's own session written to the server's log.
grant set on parameter log_min_duration_statement to tavn_user;
