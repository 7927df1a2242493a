-- The structure documents of the school's packages, made from the tables they carry
-- (packages/975_pck_exchange_data.sql): "TAVN_ALL" and the returns' "TAVN_ZNZ".
insert into tavn.setting (setting_id, setting_clob_value)
values ('XML_EXP_IMP_STRUCTURE', pck_exchange_data.structure_document('TAVN_ALL')),
       ('XML_EXP_IMP_ZNZ', pck_exchange_data.structure_document('TAVN_ZNZ'))
on conflict (setting_id) do update set setting_clob_value = excluded.setting_clob_value;
