-- Indexes of the statistical returns, as far as the dictionaries read them: the
-- "megadisciplines" of the 83-РВК return (index group 7) and which discipline counts under
-- which of them. The returns' windows add the rest.

create table tavn.znz_index (
  rowid          bigint generated always as identity,
  index_id       integer      not null,
  index_name     varchar(100) not null,
  alias          varchar(200),
  index_group_id integer,
  constraint pk_znz_index primary key (index_id),
  constraint ak_znz_index_rowid unique (rowid)
);

create table tavn.znz_link_disc_index (
  rowid         bigint generated always as identity,
  discipline_id integer not null,
  index_id      integer not null,
  constraint pk_znz_link_disc_index primary key (discipline_id),
  constraint ak_znz_link_disc_index_rowid unique (rowid),
  constraint fk_znz_link_disc_discipline foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_znz_link_disc_index foreign key (index_id)
    references tavn.znz_index (index_id)
);
