-- The orders' own dictionaries (see docs/dictionaries.md for what is a plausible minimum).
insert into tavn.dict_order_state (order_state_id, order_state_name)
values (1, 'Готується'), (2, 'Узгоджується'), (3, 'Прийнятий')
on conflict do nothing;

insert into tavn.dict_order_position_operation (order_position_operation_id,
                                                order_position_operation_name)
values (1, 'Ознайомлюється з наказом'), (2, 'Затверджує наказ')
on conflict do nothing;

insert into tavn.dict_paragraph_type (paragraph_type_id, paragraph_type_name)
values (1, 'Загальний'), (2, 'Про учнів'), (3, 'Про співробітників'), (4, 'Про класи')
on conflict do nothing;

insert into tavn.dict_order_entity (order_entity_id, order_entity_name)
values (1, 'Школа'), (2, 'Співробітник'), (3, 'Учень'), (4, 'Клас')
on conflict do nothing;
