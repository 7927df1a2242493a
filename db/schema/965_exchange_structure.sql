-- The structure documents of the exchange packages (the settings XML_EXP_IMP_STRUCTURE and
-- XML_EXP_IMP_ZNZ) are texts larger than a setting's value: the setting's large text. The
-- export wizard and the import screen read them through dict_setting.
alter table tavn.setting add column if not exists setting_clob_value text;

create or replace view tavn.dict_setting as
  select s.setting_id, s.setting_value, s.setting_clob_value from tavn.setting s;
