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

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message) values
  ('PK_RM_PIPELINE', '', 'Запит звіту з таким кодом уже існує.'),
  ('AK_RM_PIPELINE_NAME', '', 'У звіту вже є запит з такою назвою.'),
  ('FK_RM_PIPELINE_REPORT', 'IU', 'Запит належить звіту, якого немає.'),
  ('FK_RM_PIPELINE_REPORT', 'DU', 'Звіт не можна видалити: у нього є запити даних.'),
  ('FK_RM_PIPELINE_MASTER', 'IU', 'Головного запиту немає серед запитів звіту.'),
  ('FK_RM_PIPELINE_MASTER', 'DU', 'Запит не можна видалити: від нього залежать інші запити.'),
  ('CH_RM_PIPELINE_NAME', '', 'Назва запиту звіту складається з латинських літер, цифр і "_".'),
  ('PK_RM_QUERY_VARIABLES', '', 'Ця змінна вже є серед питань звіту.'),
  ('FK_RM_QUERY_VAR_REPORT', 'IU', 'Питання належить звіту, якого немає.'),
  ('FK_RM_QUERY_VAR_VARIABLE', 'IU', 'Такої змінної немає серед змінних звітів.'),
  ('FK_RM_QUERY_VAR_VARIABLE', 'DU', 'Змінну не можна видалити: її питає звіт.'),
  ('FK_RM_REPORT_LOG_REPORT', 'DU', 'Звіт не можна видалити: його запуски записано в журнал.'),
  ('CH_RM_REPORT_LOG_DURATION', '', 'Тривалість запуску звіту не може бути від''ємною.');
