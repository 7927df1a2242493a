-- The paragraph templates: the errors their windows expect, the words of their constraints,
-- the attributes of each entity kind with their value columns, what each paragraph type offers,
-- and the filter tree of the template list (1955; 1956 where the installation serves no school).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20810, 'cnstErrDuplicateName', 'A paragraph template of that name exists'),
       (20811, 'cnstErrTemplateParagraphUsed', 'The paragraph template is used by orders'),
       (20812, 'cnstErrDenyOrderStatusForEdit', 'The order is no longer being prepared')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_DICT_ORDER_PARAGRAPH_NAME', '', 'Шаблон параграфу з такою назвою вже існує.'),
       ('CH_DICT_ORDER_PARAGRAPH_NAME', '', 'Найменування шаблону параграфу не може бути порожнім.'),
       ('FK_ORDER_PARAGRAPH_TEMPLATE', 'DU', 'Шаблон параграфу використовується в наказах.'),
       ('AK_DICT_ORDER_INSTANCE_ENTITY_NUMBER', '',
        'Екземпляр сутності з таким номером у шаблоні вже є.'),
       ('AK_DICT_ORDER_PARAGRAPH_PRM_PARAMETER', '', 'Реквізит екземпляра вже записано.')
on conflict do nothing;

-- The attributes of each entity kind. sql_id_field and sql_value_field name the columns of the
-- entity's value query that give an attribute's value id and text; editor_name, when set, the
-- dictionary its value is picked from instead.
insert into tavn.dict_order_parameter (order_parameter_id, order_parameter_name, order_entity_id,
                                       sql_id_field, sql_value_field, editor_name)
values (101, 'Назва', 1, 'SCHOOL_ID', 'SCHOOL_NAME', null),
       (102, 'Коротка назва', 1, 'SCHOOL_ID', 'SCHOOL_SHORT_NAME', null),
       (103, 'Директор', 1, 'SCHOOL_ID', 'DIRECTOR_NAME', null),
       (201, 'ПІБ', 2, 'EMPLOYEE_ID', 'EMP_NAME', null),
       (202, 'Прізвище та ініціали', 2, 'EMPLOYEE_ID', 'EMP_SHORT_NAME', null),
       (203, 'Посада', 2, 'POSITION_ID', 'POSITION_NAME', 'POSITION'),
       (204, 'Дата призначення', 2, 'EMPLOYEE_ID', 'APPOINT_DATE', null),
       (205, 'Дисципліна', 2, 'EMPLOYEE_ID', 'DISCIPLINE_NAME', 'DISCIPLINE'),
       (301, 'ПІБ', 3, 'PUPIL_ID', 'PUPIL_NAME', null),
       (302, 'Прізвище та ініціали', 3, 'PUPIL_ID', 'PUPIL_SHORT_NAME', null),
       (303, 'Дата народження', 3, 'PUPIL_ID', 'BIRTH_DATE', null),
       (304, 'Клас', 3, 'DEPARTMENT_ID', 'DEPARTMENT_NAME', null),
       (305, 'Підстава', 3, 'PUPIL_ID', 'REASON', null),
       (401, 'Назва', 4, 'DEPARTMENT_ID', 'DEPARTMENT_NAME', null),
       (402, 'Класний керівник', 4, 'EMPLOYEE_ID', 'TEACHER_NAME', null),
       (403, 'Кількість учнів', 4, 'DEPARTMENT_ID', 'PUPIL_COUNT', null),
       (404, 'Дата заходу', 4, 'DEPARTMENT_ID', 'EVENT_DATE', null),
       (405, 'Місце', 4, 'DEPARTMENT_ID', 'PLACE', null)
on conflict do nothing;

-- What each paragraph type offers: the school always; a general paragraph everything.
insert into tavn.dict_paragraph_type_parameter (paragraph_type_id, order_parameter_id)
select t.paragraph_type_id, p.order_parameter_id
  from tavn.dict_paragraph_type t
  join tavn.dict_order_parameter p
    on p.order_entity_id = 1 or t.paragraph_type_id = 1
       or (t.paragraph_type_id = 2 and p.order_entity_id in (3, 4))
       or (t.paragraph_type_id = 3 and p.order_entity_id = 2)
       or (t.paragraph_type_id = 4 and p.order_entity_id in (2, 4))
 where p.order_parameter_id between 101 and 499
on conflict do nothing;

insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (1957, 'Типи параграфів', 'PARAGRAPH_TYPE_ID', 'PARAGRAPH_TYPE_NAME',
        'select paragraph_type_id, paragraph_type_name from dict_paragraph_type', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1955, 0, 1957), (1956, 0, 1957)
on conflict do nothing;
