-- Ukrainian texts of the report tables' constraints.
insert into tavn.dict_constraint_message (constraint_name, constraint_key, message) values
  ('PK_RM_VARIABLES', '', 'Змінна звіту з таким кодом уже існує.'),
  ('CH_RM_VARIABLES_IS_VISIBLE', '', 'Ознака видимості змінної звіту має бути 0 або 1.'),
  ('PK_RM_VARIABLES_RELATION', '', 'Правило для цієї пари змінних звіту вже задано.'),
  ('FK_RM_VAR_RELATION_VAR_1', 'IU', 'Першої змінної правила немає серед змінних звітів.'),
  ('FK_RM_VAR_RELATION_VAR_1', 'DU',
   'Змінну звіту не можна видалити: для неї задано правила порівняння.'),
  ('FK_RM_VAR_RELATION_VAR_2', 'IU', 'Другої змінної правила немає серед змінних звітів.'),
  ('FK_RM_VAR_RELATION_VAR_2', 'DU',
   'Змінну звіту не можна видалити: для неї задано правила порівняння.'),
  ('CH_RM_VAR_RELATION_RELATION', '',
   'Правило порівняння змінних звіту має бути одним із: -2, -1, 1, 2.'),
  ('CH_RM_VAR_RELATION_PAIR', '', 'Змінну звіту не можна порівнювати з нею самою.');
