-- What the teaching load of a school reads of the staff: the history of an employee's states
-- (working, on leave, dismissed, ...) and the hours each teacher gives a discipline in a class
-- or study group. The staff's windows add the rest.
create table tavn.hist_emp_state (
  rowid             bigint generated always as identity,
  hist_emp_state_id varchar(12)  not null,
  employee_id       varchar(12)  not null,
  employee_state_id integer      not null,
  -- The moment the state begins (a dismissal and a new employment may fall on one day).
  actual_from       timestamp(0) not null,
  note              varchar(200),
  constraint pk_hist_emp_state primary key (employee_id, actual_from),
  constraint ak_hist_emp_state unique (hist_emp_state_id),
  constraint ak_hist_emp_state_rowid unique (rowid),
  constraint fk_hist_emp_state_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_hist_emp_state_state foreign key (employee_state_id)
    references tavn.dict_employee_state (employee_state_id)
);

-- One cell of the teaching load: a teacher's hours of a discipline in a study group. A cell
-- without hours is no row.
create table tavn.emp_disc_group (
  rowid             bigint generated always as identity,
  emp_disc_group_id varchar(12)  not null,
  employee_id       varchar(12)  not null,
  discipline_id     integer      not null,
  study_group_id    varchar(12)  not null,
  teaching_load     numeric(6,2) not null,
  constraint pk_emp_disc_group primary key (emp_disc_group_id),
  constraint ak_emp_disc_group_rowid unique (rowid),
  constraint ak_emp_disc_group unique (employee_id, discipline_id, study_group_id),
  constraint ch_emp_disc_group_load check (teaching_load > 0),
  -- The card's history shows this name's text when it cannot remove a teacher with hours.
  constraint fk_emp_disc_gr_emp foreign key (employee_id)
    references tavn.employee (employee_id),
  constraint fk_emp_disc_group_discipline foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id),
  -- A class or group that still has teachers' hours is not deleted (the hours would go
  -- unseen): the delete is refused with this constraint's text.
  constraint fk_study_group_gr_teach_disc foreign key (study_group_id)
    references tavn.study_group (study_group_id)
);
create index ix_emp_disc_group_group on tavn.emp_disc_group (study_group_id);
