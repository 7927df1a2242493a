-- The timetable: the versions of the weekly timetable and their lessons (schedule), the dated
-- lessons of the calendar with their substitutions and individual lessons, the links that
-- automatic timetabling reads (cabinets with disciplines; groups with teachers and
-- disciplines), and the wishes of teachers and classes for the times of their lessons.
-- Days are 1 (Monday) to 6 (Saturday); weeks of a two-week timetable 1 and 2.

-- Lesson numbers of a school day (the first and the second shift together).
create table tavn.dict_lesson_number (
  rowid              bigint generated always as identity,
  lesson_number_id   integer     not null,
  lesson_number_name varchar(30) not null,
  constraint pk_dict_lesson_number primary key (lesson_number_id),
  constraint ak_dict_lesson_number_rowid unique (rowid),
  constraint ch_dict_lesson_number check (lesson_number_id between 1 and 14)
);

-- The Monday of the week of a date. orafce's trunc(d, 'DAY') gives the Sunday before, so every
-- week arithmetic of the timetable goes through here.
create or replace function tavn.week_start(i_date date)
returns date
language sql
immutable
as $$ select cast(date_trunc('week', i_date) as date) $$;
grant execute on routine tavn.week_start to tavn_user;

-- Versions of the weekly timetable of a study year.
create table tavn.schedules_catalog (
  rowid                bigint generated always as identity,
  schedules_catalog_id varchar(12)  not null,
  schedules_catalog_nm varchar(200) not null,
  study_year_id        integer      not null,
  constraint pk_schedules_catalog primary key (schedules_catalog_id),
  constraint ak_schedules_catalog_rowid unique (rowid),
  constraint ak_sch_clg_nm_yr unique (schedules_catalog_nm, study_year_id),
  constraint fk_dstudy_year_sch_catalog foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id)
);

-- One lesson of a version: who teaches what to which group, where, on which day, lesson and
-- week. subst_action_id 2 marks an individual lesson.
create table tavn.schedule (
  rowid                bigint generated always as identity,
  schedule_id          varchar(12) not null,
  schedules_catalog_id varchar(12) not null,
  employee_id          varchar(12),
  study_group_id       varchar(12),
  cabinet_id           varchar(12),
  discipline_id        integer,
  sub_discipline_id    integer,
  day_id               integer     not null,
  lesson_number_id     integer     not null,
  week_schedule_id     integer     not null,
  subst_action_id      integer,
  constraint pk_schedule primary key (schedule_id),
  constraint ak_schedule_rowid unique (rowid),
  constraint ch_schedule_day check (day_id between 1 and 6),
  constraint fk_sch_catalog_schedule foreign key (schedules_catalog_id)
    references tavn.schedules_catalog (schedules_catalog_id) on delete cascade,
  constraint fk_employee_schedule foreign key (employee_id)
    references tavn.employee (employee_id),
  constraint fk_study_group_schedule foreign key (study_group_id)
    references tavn.study_group (study_group_id),
  constraint fk_cabinet_schedule foreign key (cabinet_id) references tavn.cabinet (cabinet_id),
  constraint fk_ddiscipline_schedule foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_dsub_discipline_schedule foreign key (sub_discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_dlesson_number_schedule foreign key (lesson_number_id)
    references tavn.dict_lesson_number (lesson_number_id),
  constraint fk_dweek_schedule_schedule foreign key (week_schedule_id)
    references tavn.dict_week_schedule (week_schedule_id),
  constraint fk_dsubst_action_schedule foreign key (subst_action_id)
    references tavn.dict_subst_action (subst_action_id)
);
-- A version's time: its lessons of one day, week and lesson number (the collision checks).
create index ix_schedule_catalog_time on tavn.schedule (schedules_catalog_id, day_id,
                                                         week_schedule_id, lesson_number_id);
create index ix_schedule_employee on tavn.schedule (employee_id);
create index ix_schedule_study_group on tavn.schedule (study_group_id);

-- Pupils of an individual lesson of a version (lesson_id is the schedule row).
create table tavn.sch_individual_lesson (
  rowid                    bigint generated always as identity,
  sch_individual_lesson_id varchar(12) not null,
  lesson_id                varchar(12) not null,
  pupil_id                 varchar(12) not null,
  constraint pk_sch_individual_lesson primary key (sch_individual_lesson_id),
  constraint ak_sch_individual_lesson_rowid unique (rowid),
  -- Checked at the commit: a lesson moved takes its pupil's row to its new key within the save.
  constraint fk_schedule_sch_ind_lesson foreign key (lesson_id)
    references tavn.schedule (schedule_id) on delete cascade deferrable initially deferred,
  constraint fk_pupil_sch_ind_lesson foreign key (pupil_id) references tavn.pupil (pupil_id)
);

-- Dated lessons (the load), a lesson at a date and lesson number.
create table tavn.lesson (
  rowid            bigint generated always as identity,
  lesson_id        varchar(12) not null,
  lesson_date      date        not null,
  lesson_number_id integer     not null,
  employee_id      varchar(12),
  study_group_id   varchar(12),
  cabinet_id       varchar(12),
  discipline_id    integer,
  subst_action_id  integer,
  constraint pk_lesson primary key (lesson_id),
  constraint ak_lesson_rowid unique (rowid),
  constraint fk_employee_lesson foreign key (employee_id) references tavn.employee (employee_id),
  constraint fk_study_group_lesson foreign key (study_group_id)
    references tavn.study_group (study_group_id),
  constraint fk_cabinet_lesson foreign key (cabinet_id) references tavn.cabinet (cabinet_id),
  constraint fk_ddiscipline_lesson foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_dlesson_number_lesson foreign key (lesson_number_id)
    references tavn.dict_lesson_number (lesson_number_id),
  constraint fk_dsubst_action_lesson foreign key (subst_action_id)
    references tavn.dict_subst_action (subst_action_id)
);
-- A date's lessons, and its time (a date and a lesson number: the collision checks).
create index ix_lesson_date on tavn.lesson (lesson_date, lesson_number_id);
create index ix_lesson_employee on tavn.lesson (employee_id);
create index ix_lesson_study_group on tavn.lesson (study_group_id);

-- What was substituted in a dated lesson: an empty column keeps the lesson's own value.
create table tavn.lesson_substitution (
  rowid                  bigint generated always as identity,
  lesson_substitution_id varchar(12) not null,
  lesson_id              varchar(12) not null,
  employee_id            varchar(12),
  cabinet_id             varchar(12),
  discipline_id          integer,
  constraint pk_lesson_substitution primary key (lesson_substitution_id),
  constraint ak_lesson_substitution_rowid unique (rowid),
  constraint ak_lesson_substitution_lesson unique (lesson_id),
  constraint fk_lesson_les_subst foreign key (lesson_id)
    references tavn.lesson (lesson_id) on delete cascade,
  constraint fk_employee_les_subst foreign key (employee_id)
    references tavn.employee (employee_id),
  constraint fk_cabinet_les_subst foreign key (cabinet_id) references tavn.cabinet (cabinet_id),
  constraint fk_ddiscipline_les_subst foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);
create index ix_lesson_substitution_employee on tavn.lesson_substitution (employee_id);

-- Pupils of an individual dated lesson.
create table tavn.individual_lesson (
  rowid                bigint generated always as identity,
  individual_lesson_id varchar(12) not null,
  lesson_id            varchar(12) not null,
  pupil_id             varchar(12) not null,
  constraint pk_individual_lesson primary key (individual_lesson_id),
  constraint ak_individual_lesson_rowid unique (rowid),
  constraint fk_lesson_ind_lesson foreign key (lesson_id)
    references tavn.lesson (lesson_id) on delete cascade deferrable initially deferred,
  constraint fk_pupil_ind_lesson foreign key (pupil_id) references tavn.pupil (pupil_id)
);
create index ix_individual_lesson_pupil on tavn.individual_lesson (pupil_id);

-- The cabinets a discipline may be taught in.
create table tavn.cabinet_discipline (
  rowid         bigint generated always as identity,
  cabinet_id    varchar(12) not null,
  discipline_id integer     not null,
  constraint pk_cabinet_discipline primary key (cabinet_id, discipline_id),
  constraint ak_cabinet_discipline_rowid unique (rowid),
  constraint fk_cabinet_cab_disc foreign key (cabinet_id)
    references tavn.cabinet (cabinet_id) on delete cascade,
  constraint fk_ddiscipline_cab_disc foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);

-- Which teacher teaches which discipline to which class or group.
create table tavn.study_group_emp_disc (
  rowid          bigint generated always as identity,
  study_group_id varchar(12) not null,
  employee_id    varchar(12) not null,
  discipline_id  integer     not null,
  constraint pk_study_group_emp_disc primary key (study_group_id, employee_id, discipline_id),
  constraint ak_study_group_emp_disc_rowid unique (rowid),
  constraint fk_study_group_gr_teach_disc foreign key (study_group_id)
    references tavn.study_group (study_group_id),
  constraint fk_employee_gr_teach_disc foreign key (employee_id)
    references tavn.employee (employee_id),
  constraint fk_ddiscipline_gr_teach_disc foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);
create index ix_study_group_emp_disc_emp on tavn.study_group_emp_disc (employee_id);

-- Wishes of a teacher: 1 desirable, 2 undesirable, 3 impossible. A time without a row is
-- desirable.
create table tavn.scdl_pref_employee (
  rowid             bigint generated always as identity,
  employee_id       varchar(12) not null,
  day_id            integer     not null,
  lesson_number_id  integer     not null,
  week_schedule_id  integer     not null,
  desired_status_id integer     not null,
  constraint pk_scdl_pref_employee
    primary key (employee_id, day_id, lesson_number_id, week_schedule_id),
  constraint ak_scdl_pref_employee_rowid unique (rowid),
  constraint ch_scdl_pref_employee_day check (day_id between 1 and 6),
  constraint ch_scdl_pref_employee_status check (desired_status_id between 1 and 3),
  constraint fk_employee_scdl_pref_emp foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_dlesson_number_scdl_pref_emp foreign key (lesson_number_id)
    references tavn.dict_lesson_number (lesson_number_id),
  constraint fk_dweek_schedule_scdl_pref_emp foreign key (week_schedule_id)
    references tavn.dict_week_schedule (week_schedule_id)
);

-- Preferences of a class, the same way.
create table tavn.scdl_preference_department (
  rowid             bigint generated always as identity,
  department_id     varchar(12) not null,
  day_id            integer     not null,
  lesson_number_id  integer     not null,
  week_schedule_id  integer     not null,
  desired_status_id integer     not null,
  constraint pk_scdl_preference_department
    primary key (department_id, day_id, lesson_number_id, week_schedule_id),
  constraint ak_scdl_preference_department_rowid unique (rowid),
  constraint ch_scdl_pref_department_day check (day_id between 1 and 6),
  constraint ch_scdl_pref_department_status check (desired_status_id between 1 and 3),
  constraint fk_department_scdl_pref_dep foreign key (department_id)
    references tavn.department (department_id) on delete cascade,
  constraint fk_dlesson_number_scdl_pref_dep foreign key (lesson_number_id)
    references tavn.dict_lesson_number (lesson_number_id),
  constraint fk_dweek_schedule_scdl_pref_dep foreign key (week_schedule_id)
    references tavn.dict_week_schedule (week_schedule_id)
);

-- Every time of every teacher (employee types 1 and 3) with its status: one row per teacher,
-- day, lesson number and week, 1 where nothing is stored.
create view tavn.v_scdl_pref_employee as
select e.employee_id, dd.day_id, dln.lesson_number_id, dws.week_schedule_id,
       coalesce(spe.desired_status_id, 1) as desired_status_id
  from tavn.employee e
 cross join generate_series(1, 6) as dd(day_id)
 cross join tavn.dict_lesson_number dln
 cross join tavn.dict_week_schedule dws
  left join tavn.scdl_pref_employee spe
    on spe.employee_id = e.employee_id and spe.day_id = dd.day_id
   and spe.lesson_number_id = dln.lesson_number_id
   and spe.week_schedule_id = dws.week_schedule_id
 where e.employee_type_id in (1, 3);

-- Every time of every class the same way.
create view tavn.v_scdl_preference_department as
select d.department_id, dd.day_id, dln.lesson_number_id, dws.week_schedule_id,
       coalesce(spd.desired_status_id, 1) as desired_status_id
  from tavn.department d
 cross join generate_series(1, 6) as dd(day_id)
 cross join tavn.dict_lesson_number dln
 cross join tavn.dict_week_schedule dws
  left join tavn.scdl_preference_department spd
    on spd.department_id = d.department_id and spd.day_id = dd.day_id
   and spd.lesson_number_id = dln.lesson_number_id
   and spd.week_schedule_id = dws.week_schedule_id;
