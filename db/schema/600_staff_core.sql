-- Employees, as far as the dictionaries read them (the teachers' short names) and as far as
-- a dictionary's row is kept from deletion by them. The staff's windows add the rest.

create table tavn.employee (
  rowid            bigint generated always as identity,
  employee_id      varchar(12)  not null,
  last_name        varchar(60)  not null,
  first_name       varchar(60),
  middle_name      varchar(60),
  school_id        integer,
  employee_type_id integer,
  payment_type_id  integer,
  constraint pk_employee primary key (employee_id),
  constraint ak_employee_rowid unique (rowid),
  constraint fk_employee_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint fk_employee_type foreign key (employee_type_id)
    references tavn.dict_employee_type (employee_type_id),
  constraint fk_dpay_typ_employee foreign key (payment_type_id)
    references tavn.dict_payment_type (payment_type_id)
);
