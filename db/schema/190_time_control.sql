-- The program's own date: the latest server date the program has seen. A server whose clock
-- reads earlier than that has had its date turned back (or set wrong), and the program stops
-- working on the data until an administrator recalculates the date (pck_time_control).
create table tavn.program_date (
  program_date_id smallint default 1 not null,
  actual_date     date     not null,
  constraint pk_program_date primary key (program_date_id),
  constraint ch_program_date_one_row check (program_date_id = 1)
);
