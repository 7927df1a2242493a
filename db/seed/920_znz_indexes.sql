-- The disciplines of the 83-РВК return (index group 7), numbered as the return lists them.
insert into tavn.znz_index (index_id, index_name, alias, index_group_id)
values (701, '1', 'Українська мова та література', 7), (702, '2', 'Іноземні мови', 7),
       (703, '3', 'Математика', 7), (704, '4', 'Природничі дисципліни', 7),
       (705, '5', 'Суспільні дисципліни', 7), (706, '6', 'Мистецтво', 7),
       (707, '7', 'Технології та інформатика', 7), (708, '8', 'Фізична культура', 7),
       (709, '9', 'Захист України', 7), (710, '10', 'Інші дисципліни', 7)
on conflict do nothing;

-- Which discipline counts under which of them. The groups of languages ("Іноземна мова" and
-- its kin, 66-68) have no link of their own: they count under the index of the languages they
-- group (dict_discipline_link).
insert into tavn.znz_link_disc_index (discipline_id, index_id)
values (1, 701), (2, 701), (3, 701), (4, 702), (5, 702), (6, 702), (7, 702), (8, 702),
       (9, 703), (10, 703), (11, 703), (16, 704), (17, 704), (18, 704), (19, 704), (20, 704),
       (28, 704), (29, 704), (13, 705), (14, 705), (15, 705), (30, 705), (32, 705), (23, 706),
       (24, 706), (25, 706), (21, 707), (22, 707), (31, 707), (12, 708), (26, 708), (27, 709),
       (33, 710)
on conflict do nothing;
