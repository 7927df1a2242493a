-- The passports of the demonstration school and of two schools of its district.
insert into tavn.dict_setting_tavn (school_id, school_kod_kopfg, school_kod_kved,
                                    school_kod_zkgng, school_address, school_telephone,
                                    place_type_id, school_kind_id, ownership_type_id,
                                    accreditation_level_id, post_index_id, school_kod_edrpou,
                                    is_less_fifty_pupil)
values (1, '430', '85.31', '92310', 'м. Київ, вул. Шкільна, 1', '(044) 234-56-78', 1, 1, 2, 10,
        '01001', 24567890, 0),
       (2, '430', '85.31', '92310', 'м. Київ, вул. Садова, 12', '(044) 234-12-02', 1, 2, 2, 10,
        '01002', 24567891, 0),
       (3, '430', '85.31', '92310', 'м. Київ, просп. Науки, 7', '(044) 525-03-33', 1, 4, 2, 11,
        '03003', 24567892, 0)
on conflict do nothing;
