-- Report variables: the questions a report asks before it runs, and the order rules between
-- pairs of them.
create table tavn.rm_variables (
  variable_id       varchar(12)  not null,
  var_type          integer,
  var_title         varchar(200) not null,
  var_field         varchar(40)  not null,
  var_field_list    varchar(40),
  var_variants_type integer default 0,
  default_value     varchar(400),
  sql_text          text,
  is_visible        integer default 1 not null,
  constraint pk_rm_variables primary key (variable_id),
  constraint ch_rm_variables_is_visible check (is_visible in (0, 1)),
  constraint ch_rm_variables_variants_type check (var_variants_type in (0, 1))
);

-- relation: -2 the first must not be later than the second, -1 earlier, 1 later,
-- 2 not earlier.
create table tavn.rm_variables_relation (
  var_id_1 varchar(12) not null,
  var_id_2 varchar(12) not null,
  relation integer     not null,
  constraint pk_rm_variables_relation primary key (var_id_1, var_id_2),
  constraint fk_rm_var_relation_var_1 foreign key (var_id_1) references tavn.rm_variables,
  constraint fk_rm_var_relation_var_2 foreign key (var_id_2) references tavn.rm_variables,
  constraint ch_rm_var_relation_relation check (relation in (-2, -1, 1, 2)),
  constraint ch_rm_var_relation_pair check (var_id_1 <> var_id_2)
);
