-- Settings of the whole installation, by key (the preferences object reads them through the
-- getters of pck_setting and writes them through pck_admin.change_global_preferences).
create table tavn.setting (
  setting_id    varchar(64)   not null,
  setting_value varchar(2000),
  -- what the value must read as: S text, I integer, N number, D date
  value_kind    varchar(1)    default 'S' not null,
  constraint pk_setting primary key (setting_id),
  constraint ch_setting_id check (setting_id = upper(setting_id)),
  constraint ch_setting_value_kind check (value_kind in ('S', 'I', 'N', 'D'))
);
