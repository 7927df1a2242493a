-- The orders: the errors of their writes and of their execution, the words of their
-- constraints, the text parameters of the assembled order (%ДИРЕКТОР, %ШКОЛА), the value
-- query of each entity kind, and the register's filter tree (200; 201 where the
-- installation serves no school).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20813, 'cnstErrNotPositionHolder', 'The user does not hold the position'),
       (20814, 'cnstErrOrderNotUnderApproval', 'The order is not under approval'),
       (20815, 'cnstErrPositionNotApproving', 'The position does not approve the order'),
       (20820, 'cnstErrNotFillParams', 'Parameters of the order are not filled'),
       (20821, 'cnstErrNotHireDate', 'No hire date'),
       (20822, 'cnstErrNotBeginningState', 'The order is not in the state execution starts from'),
       (20823, 'cnstErrNotExistsRecord', 'A record the order names does not exist'),
       (20824, 'cnstErrFireDate', 'Invalid dismissal date'),
       (20825, 'cnstErrNotExistsFireRec', 'No dismissal record'),
       (20826, 'cnstErrNotExistsQLorAS', 'No qualification or assignment record'),
       (20827, 'cnstErrPupilNotFound', 'The pupil is not found'),
       (20828, 'cnstErrInvalidPupilState', 'Invalid state of the pupil'),
       (20829, 'cnstErrInvPupFireState', 'Invalid leaving state of the pupil'),
       (20830, 'cnstErrNoFirePupRec', 'No leaving record of the pupil'),
       (20831, 'cnstErrRequiredParam', 'A required part of the order is missing'),
       (20832, 'cnstErrInvalidDate', 'Invalid date of the order'),
       (20833, 'cnstErrNotExistsRecordNumber2', 'A second record the order names does not exist'),
       (20841, 'cnstErrNoOrderPrepareRight', 'The user may not prepare orders'),
       (20842, 'cnstErrNoTemplateRight', 'The user may not change paragraph templates'),
       (20850, 'cnstErrOrderNumberUsed',
        'The number is used by another order of the school in its series and year')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_ORDER_PARAGRAPH_PARAMETER', '', 'Значення реквізиту параграфа вже записано.'),
       ('PK_ORDER_APPROVE', '', 'Наказ уже підписано за цю посаду.'),
       ('AK_ORDER_TBL_NUMBER', '',
        'Наказ з таким номером у цій серії за цей рік уже є. Дайте наказу інший номер.')
on conflict do nothing;

-- The text parameters: "%" and the name in an order's text become the column "value" of the
-- first row of the query.
insert into tavn.dict_order_parameter (order_parameter_id, order_parameter_name,
                                       order_parameter_type_id, select_sql, sql_value_field)
values (601, 'ДИРЕКТОР', 6, 'select pck_setting.get_school_director() as value', 'VALUE'),
       (602, 'ШКОЛА', 6,
        'select ds.school_name as value from dict_school ds '
        'where ds.school_id = pck_setting.get_school_id()', 'VALUE')
on conflict do nothing;

-- The value query of each entity kind, bound by :ENTITY_ID (the chosen record's key); its
-- columns are those the attributes' sql_id_field and sql_value_field name.
update tavn.dict_order_entity set select_sql = v.select_sql
  from (values
    (1, 'select ds.school_id, ds.school_name, ds.school_short_name, '
        'pck_setting.get_school_director() director_name, '
        'cast(:entity_id as varchar) entity_key from dict_school ds '
        'where ds.school_id = pck_setting.get_school_id()'),
    (2, 'select e.employee_id, concat_ws('' '', e.last_name, e.first_name, e.middle_name) emp_name, '
        'e.last_name || coalesce('' '' || left(e.first_name, 1) || ''.'', '''') '
        '|| coalesce(left(e.middle_name, 1) || ''.'', '''') emp_short_name, '
        'hep.position_id, dp.position_name, to_char(hep.actual_from, ''DD.MM.YYYY'') appoint_date, '
        'cast(null as varchar) discipline_name '
        'from employee e left join lateral (select h.position_id, h.actual_from '
        'from hist_emp_position h where h.employee_id = e.employee_id and h.position_id > -1 '
        'and h.actual_from <= current_date and (h.actual_to is null or h.actual_to > current_date) '
        'order by h.actual_from desc limit 1) hep on true '
        'left join dict_position dp on dp.position_id = hep.position_id '
        'where e.employee_id = :entity_id'),
    (3, 'select p.pupil_id, concat_ws('' '', p.last_name, p.first_name, p.middle_name) pupil_name, '
        'p.last_name || '' '' || left(p.first_name, 1) || ''.'' '
        '|| coalesce(left(p.middle_name, 1) || ''.'', '''') pupil_short_name, '
        'to_char(p.date_of_birth, ''DD.MM.YYYY'') birth_date, p.department_id, '
        'd.department_name, cast(null as varchar) reason '
        'from pupil p left join department d on d.department_id = p.department_id '
        'where p.pupil_id = :entity_id'),
    (4, 'select d.department_id, d.department_name, e.employee_id, '
        'concat_ws('' '', e.last_name, e.first_name, e.middle_name) teacher_name, '
        '(select count(*) from pupil p where p.department_id = d.department_id) pupil_count, '
        'cast(null as varchar) event_date, cast(null as varchar) place '
        'from department d left join employee e on e.department_id = d.department_id '
        'where d.department_id = :entity_id')) v(order_entity_id, select_sql)
 where tavn.dict_order_entity.order_entity_id = v.order_entity_id;

insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (2001, 'Стан наказу', 'ORDER_STATE_ID', 'ORDER_STATE_NAME',
        'select order_state_id, order_state_name from dict_order_state', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (200, 0, 2001), (200, 2001, 1965), (201, 0, 2001), (201, 2001, 1965)
on conflict do nothing;
