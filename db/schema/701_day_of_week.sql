-- The days of the week, Monday first (ISO): 1 Monday to 7 Sunday. The dated lessons' day
-- captions read their names.
create table tavn.dict_day_of_week (
  rowid         bigint generated always as identity,
  day_id        integer     not null,
  day_name      varchar(30) not null,
  day_shortname varchar(5)  not null,
  constraint pk_dict_day_of_week primary key (day_id),
  constraint ak_dict_day_of_week_rowid unique (rowid),
  constraint ch_dict_day_of_week check (day_id between 1 and 7)
);
