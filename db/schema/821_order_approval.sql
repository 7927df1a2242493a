-- What an order's paragraphs are filled with, which positions approve the orders made of a
-- paragraph template, and the approvals given.

-- The value chosen for one attribute (a keyword's key) in one paragraph of an order: the
-- value's id (a record key, or a fixed mark for a date, a text or the school) and its text,
-- kept whole as the paragraph's text shows it (a free text may be long).
create table tavn.order_paragraph_parameter (
  rowid                        bigint generated always as identity,
  order_paragraph_parameter_id varchar(12) not null,
  paragraph_id                 varchar(12) not null,
  order_par_order_param_id     varchar(12) not null,
  parameter_value              varchar(80),
  parameter_text               text,
  constraint pk_order_paragraph_parameter primary key (order_paragraph_parameter_id),
  constraint ak_order_paragraph_parameter_rowid unique (rowid),
  constraint ak_order_paragraph_parameter unique (paragraph_id, order_par_order_param_id),
  constraint fk_order_paragraph_parameter foreign key (paragraph_id)
    references tavn.order_paragraph (paragraph_id) on delete cascade
);

-- The positions that read (1) or approve (2) the orders made with a paragraph template;
-- is_default 1: the approval is asked of every such order.
create table tavn.order_paragraph_position (
  rowid                       bigint generated always as identity,
  order_paragraph_id          varchar(12) not null,
  position_id                 integer     not null,
  order_position_operation_id integer     not null,
  is_default                  smallint    default 0 not null,
  constraint pk_order_paragraph_position
    primary key (order_paragraph_id, position_id, order_position_operation_id),
  constraint ak_order_paragraph_position_rowid unique (rowid),
  constraint fk_order_paragraph_position_template foreign key (order_paragraph_id)
    references tavn.dict_order_paragraph (order_paragraph_id) on delete cascade,
  constraint fk_order_paragraph_position_position foreign key (position_id)
    references tavn.dict_position (position_id),
  constraint fk_order_paragraph_position_operation foreign key (order_position_operation_id)
    references tavn.dict_order_position_operation (order_position_operation_id),
  constraint ch_order_paragraph_position_default check (is_default in (0, 1))
);

-- An approval of an order for a position, by the employee who held it.
create table tavn.order_approve (
  rowid        bigint generated always as identity,
  order_id     varchar(12)  not null,
  position_id  integer      not null,
  employee_id  varchar(12)  not null,
  approve_date timestamp(0) default localtimestamp(0) not null,
  constraint pk_order_approve primary key (order_id, position_id),
  constraint ak_order_approve_rowid unique (rowid),
  constraint fk_order_approve_order foreign key (order_id)
    references tavn.order_tbl (order_id) on delete cascade,
  constraint fk_order_approve_position foreign key (position_id)
    references tavn.dict_position (position_id),
  constraint fk_order_approve_employee foreign key (employee_id)
    references tavn.employee (employee_id)
);
create index order_approve_employee on tavn.order_approve (employee_id);

-- Who moved an order between its states, and when: its making (from_state_id null, to 1), the
-- move to approval (1 to 2) and back (2 to 1), its execution (2 to 3). The login is the
-- program user's; the rows go with their order.
create table tavn.order_state_move (
  rowid         bigint generated always as identity,
  order_id      varchar(12)  not null,
  from_state_id integer,
  to_state_id   integer      not null,
  moved_by      varchar(63)  not null,
  moved_at      timestamp(0) default localtimestamp(0) not null,
  constraint pk_order_state_move primary key (rowid),
  constraint fk_order_state_move_order foreign key (order_id)
    references tavn.order_tbl (order_id) on delete cascade,
  constraint fk_order_state_move_from foreign key (from_state_id)
    references tavn.dict_order_state (order_state_id),
  constraint fk_order_state_move_to foreign key (to_state_id)
    references tavn.dict_order_state (order_state_id)
);
create index order_state_move_order on tavn.order_state_move (order_id, moved_at);
