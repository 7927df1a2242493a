-- A few schools of the national register, so that a new installation without the demonstration
-- school can register one of them (the full register is loaded from its own source), and the
-- tree of the register's picker: regions, districts (0 "Без району" for a school of none),
-- kinds of school and of ownership. Tree 700 is shown in a school's installation, 701 in an
-- education department's (and in one not yet set up); both have the same levels.
insert into tavn.dict_school (school_id, school_name, school_short_name, school_number,
                              region_id, district_id, school_kind_id, ownership_type_id,
                              accreditation_level_id, post_index_id, address)
values (800101, 'Загальноосвітня школа І-ІІІ ступенів № 150', 'ЗОШ № 150', '150', 80, 8001, 1,
        2, 10, '03039', 'м. Київ, вул. Голосіївська, 15'),
       (800501, 'Спеціалізована школа І-ІІІ ступенів № 168 з поглибленим вивченням англійської '
        'мови', 'СШ № 168', '168', 80, 8005, 2, 2, 10, '04210', 'м. Київ, просп. Оболонський, 28'),
       (800502, 'Гімназія № 143', null, '143', 80, 8005, 3, 2, 11, '04205',
        'м. Київ, вул. Маршала Тимошенка, 9'),
       (800901, 'Ліцей № 142', null, '142', 80, 8009, 4, 2, 11, '03058',
        'м. Київ, вул. Гарматна, 4'),
       (801001, 'Початкова школа № 8 «Барвінок»', 'ПШ № 8', '8', 80, 8010, 6, 3, 1, '01054',
        'м. Київ, вул. Тургенєвська, 11'),
       (3201001, 'Бориспільська загальноосвітня школа І-ІІІ ступенів № 3', 'Бориспільська ЗОШ № 3',
        '3', 32, null, 1, 2, 10, '08300', 'Київська обл., м. Бориспіль, вул. Київський Шлях, 64')
on conflict do nothing;

insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (7001, 'Області', 'REGION_ID', 'REGION_NAME',
        'select region_id, region_name from dict_region', 0, 0, 0, null),
       (7002, 'Райони', 'DISTRICT_ID', 'DISTRICT_NAME',
        'select district_id, district_name from dict_district '
        'union all select 0, ''Без району''', 0, 0, 0, null),
       (7003, 'Типи шкіл', 'SCHOOL_KIND_ID', 'SCHOOL_KIND_NAME',
        'select school_kind_id, school_kind_name from dict_school_kind', 0, 0, 0, null),
       (7004, 'Форми власності', 'OWNERSHIP_TYPE_ID', 'OWNERSHIP_TYPE_NAME',
        'select ownership_type_id, ownership_type_name from dict_ownership_type', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (700, 0, 7001), (700, 7001, 7002), (700, 7002, 7003), (700, 7003, 7004),
       (701, 0, 7001), (701, 7001, 7002), (701, 7002, 7003), (701, 7003, 7004)
on conflict do nothing;
