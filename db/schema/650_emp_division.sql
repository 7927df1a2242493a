-- The teachers of the school's after-school groups, clubs and electives with their hours.
create table tavn.emp_division (
  rowid       bigint generated always as identity,
  employee_id varchar(12)   not null,
  division_id varchar(12)   not null,
  hours       numeric(8, 2) not null,
  constraint pk_emp_division primary key (employee_id, division_id),
  constraint ak_emp_division_rowid unique (rowid),
  constraint fk_employee_emp_division foreign key (employee_id)
    references tavn.employee (employee_id),
  constraint fk_division_emp_division foreign key (division_id)
    references tavn.division (division_id) on delete cascade,
  constraint ch_emp_division_hours check (hours >= 0)
);
create index ix_emp_division_division on tavn.emp_division (division_id);
