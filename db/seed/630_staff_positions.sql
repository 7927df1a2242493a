-- The staffing table, the positions and the staff's professional development: the errors
-- their windows recognise, the words of their constraints, the kinds of events, the types of
-- attestation and the filter trees (310/311 the staffing table, 320/321 the positions,
-- 1100/1101 the attestation list; the odd one of each outside a school).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20640, 'cnstErrorSamePosition', 'An employee holds one position twice at once'),
       (20641, 'cnstErrorPositionPayRate',
        'A position has more rates assigned than the staffing table gives it'),
       (20642, 'cnstErrorPayRate', 'The staffing table gives a position fewer rates than held'),
       (20643, 'ErrorActualSysdate', 'A position taken or left after today'),
       (20644, 'cnstErrPositionUnknown', 'An assignment without a known position'),
       (20645, 'cnstErrPositionQuantity', 'A number of rates outside 0 to 999.99'),
       (20646, 'cnstErrListStaffNotSchool', 'The staffing table is kept only in a school'),
       (20647, 'cnstErrListStaffNoRight', 'Only an administrator changes the staffing table'),
       (20648, 'cnstErrAttestationFields', 'An attestation''s fields do not fit its type')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('CH_HISTEMPPOS_FROM_MORE_TO', '',
        'Дата звільнення з посади не може бути ранішою за дату призначення на неї.'),
       ('PK_LIST_STAFF', '', 'Такий запис штатного розкладу вже існує.'),
       ('AK_LIST_STAFF', '', 'Ця посада вже є в штатному розкладі школи. Оновіть дані.'),
       ('CH_LIST_STAFF_PAY_RATE', '', 'Кількість окладів не може бути меншою за нуль!'),
       ('FK_LIST_STAFF_POSITION', 'IU', 'Такої посади немає.'),
       ('PK_EMP_ATTESTATION', '', 'Такий запис про атестацію вже існує.'),
       ('AK_EMP_ATTESTATION', '', 'Атестацію співробітника на цю дату вже записано.'),
       ('FK_EMP_ATTESTATION_ORG', 'IU', 'Такого закладу атестації немає.'),
       ('FK_EMP_ATTESTATION_DISCIPLINE', 'IU',
        'Такої дисципліни серед дисциплін співробітника немає.'),
       ('FK_EMP_ATTESTATION_DISCIPLINE', 'DU',
        'Дисципліна вказана в атестації співробітника.'),
       ('PK_EMP_RETRAINING', '', 'Такий запис про перепідготовку вже існує.'),
       ('AK_EMP_RETRAINING', '', 'Перепідготовку співробітника з цієї дати вже записано.'),
       ('CH_EMP_RETRAINING_DATES', '',
        'Дата початку не може бути більша за дату кінця! Змініть одну з дат'),
       ('FK_EMP_RETRAINING_ORG', 'IU', 'Такого закладу перепідготовки немає.'),
       ('PK_EMP_ATT_COURSE', '', 'Такий запис про курси вже існує.'),
       ('AK_EMP_ATT_COURSE', '', 'Ці курси співробітника з цієї дати вже записано.'),
       ('CH_EMP_ATT_COURSE_DATE_END', '',
        'Дата закінчення курсів не може бути ранішою за дату їх початку.'),
       ('FK_EMP_ATT_COURSE_COURSE', 'IU', 'Таких курсів немає.')
on conflict do nothing;

insert into tavn.dict_proceeding_type (proceeding_type_id, proceeding_type_name)
values (1, 'Атестація'), (2, 'Перепідготовка'), (3, 'Курси')
on conflict do nothing;

-- The attestation editor ticks its boxes from these ids.
update tavn.dict_attestation_type t
   set attestation_type_name = v.name
  from (values (1, 'Кваліфікаційна категорія'), (2, 'Педагогічне звання'), (3, 'Посада'))
       v(id, name)
 where t.attestation_type_id = v.id;
insert into tavn.dict_attestation_type (attestation_type_id, attestation_type_name)
values (1, 'Кваліфікаційна категорія'), (2, 'Педагогічне звання'), (3, 'Посада'),
       (4, 'Категорія і звання')
on conflict do nothing;

insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (1110, 'Заходи підвищення', 'PROCEEDING_TYPE_ID', 'PROCEEDING_TYPE_NAME',
        'select proceeding_type_id, proceeding_type_id as sort_order, proceeding_type_name '
        'from dict_proceeding_type', 0, 0, 0, null),
       (1111, 'Організації', 'ORG_ID', 'ORG_NAME',
        'select org_id, org_name from (select org_attestation_id org_id, '
        'org_attestation_name org_name from dict_org_attestation union all '
        'select org_retraining_id, org_retraining_name from dict_org_retraining union all '
        'select att_course_id, att_course_name from dict_att_course) o', 0, 1, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (310, 0, 413),
       (311, 0, 412), (311, 412, 413),
       (320, 0, 413),
       (321, 0, 412), (321, 412, 413),
       (1100, 0, 410), (1100, 410, 1110), (1100, 1110, 1111),
       (1101, 0, 412), (1101, 412, 413), (1101, 413, 410), (1101, 410, 1110),
       (1101, 1110, 1111)
on conflict do nothing;
