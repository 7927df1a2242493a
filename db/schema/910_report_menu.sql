-- Report layouts and the folders of the reports submenu. A folder belongs to a report-menu
-- key (menu_id, the 12-character key of a window); a user sees a folder, and a layout in it,
-- when one of his roles matches one of its masks (a "like" pattern over the upper-case role
-- names).

-- The roles that open the reports submenu: reading and editing reports.
do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'um_tavn_report_ro') then
    create role um_tavn_report_ro nologin;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'um_tavn_report_rw') then
    create role um_tavn_report_rw nologin;
  end if;
end
$$;

create table tavn.rm_dfm (
  rowid          bigint generated always as identity,
  dfm_id         varchar(12)  not null,
  title          varchar(500),
  report_type    integer      default 0 not null,
  short_title    varchar(200) not null,
  excel_template bytea,
  is_log         integer      default 0 not null,
  dfm            text,
  post_script    text,
  pre_script     text,
  is_show        integer      default 1 not null,
  report_icon    bytea,
  constraint pk_rm_dfm primary key (dfm_id),
  constraint ak_rm_dfm_rowid unique (rowid),
  constraint ch_rm_dfm_is_show check (is_show in (0, 1)),
  constraint ch_rm_dfm_is_log check (is_log in (0, 1))
);

-- The run entries of a layout (one layout may run with several sort orders, say).
create table tavn.rm_report (
  rowid        bigint generated always as identity,
  report_id    varchar(12)  not null,
  dfm_id       varchar(12)  not null,
  menu_order   integer      default 0 not null,
  menu_caption varchar(200),
  constraint pk_rm_report primary key (report_id),
  constraint ak_rm_report_rowid unique (rowid),
  constraint fk_rm_report_dfm foreign key (dfm_id) references tavn.rm_dfm
);

create table tavn.rm_folder (
  rowid       bigint generated always as identity,
  folder_id   varchar(12)  not null,
  folder_name varchar(200) not null,
  menu_id     varchar(12)  not null,
  folder_icon bytea,
  menu_order  integer      default 0 not null,
  constraint pk_rm_folder primary key (folder_id),
  constraint ak_rm_folder_rowid unique (rowid)
);
create index ie_rm_folder_menu_id on tavn.rm_folder (menu_id);

create table tavn.rmfolder_rmdfm (
  rowid      bigint generated always as identity,
  folder_id  varchar(12) not null,
  dfm_id     varchar(12) not null,
  menu_order integer     default 0 not null,
  constraint pk_rmfolder_rmdfm primary key (folder_id, dfm_id),
  constraint ak_rmfolder_rmdfm_rowid unique (rowid),
  constraint fk_rmfolder_rmdfm_folder foreign key (folder_id) references tavn.rm_folder,
  constraint fk_rmfolder_rmdfm_dfm foreign key (dfm_id) references tavn.rm_dfm
);

create table tavn.rm_folder_access (
  rowid     bigint generated always as identity,
  folder_id varchar(12) not null,
  role_mask varchar(128) not null,
  constraint pk_rm_folder_access primary key (folder_id, role_mask),
  constraint ak_rm_folder_access_rowid unique (rowid),
  constraint fk_rm_folder_access_folder foreign key (folder_id) references tavn.rm_folder
);

create table tavn.rm_dfm_access (
  rowid     bigint generated always as identity,
  dfm_id    varchar(12)  not null,
  role_mask varchar(128) not null,
  constraint pk_rm_dfm_access primary key (dfm_id, role_mask),
  constraint ak_rm_dfm_access_rowid unique (rowid),
  constraint fk_rm_dfm_access_dfm foreign key (dfm_id) references tavn.rm_dfm
);
