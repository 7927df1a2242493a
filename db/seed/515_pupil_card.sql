-- The pupil card: the errors its save expects by name (the state rules, docs/pupils.md), the
-- words of its constraints, and the order and documents of the pupils' privileges.

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20520, 'cnstErrorSameState', 'Two neighbouring states of a pupil are the same'),
       (20521, 'cnstErrorDuplicateFieldValue', 'Basic or complete education finished twice'),
       (20522, 'cnstErrorExternDepartment', 'An external pupil in a class'),
       (20523, 'cnstErrorExternStudyPlan', 'An external pupil without a personal plan'),
       (20524, 'cnstErrFathers', 'Two fathers'),
       (20525, 'cnstErrLessThenOnePupilState', 'A pupil without a state'),
       (20526, 'cnstErrDenyEditPupilState', 'A stored state changed'),
       (20527, 'cnstErrPupilBadKey', 'A record key that is not 12 characters'),
       (20528, 'cnstErrPupilNoLanguage', 'A language that is not of the priority'),
       (20529, 'cnstErrMothers', 'Two mothers')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('PK_HIST_PUPIL', '', 'Версія анкети учня на цю дату вже є. Виберіть іншу дату.'),
       ('PK_HIST_PUPIL_STATE', '', 'На одну дату не може бути зареєстровано два статуси!'),
       ('CH_HIST_PUPIL_STATE_DATE', '', 'Неправильна дата стану учня.'),
       ('AK_PUPIL_DISC_LINK_OVER', '', 'Для одного пріоритету вибирається одна іноземна мова.'),
       ('AK_PUPIL_DISC_LINK_SUB', '',
        'Одна іноземна мова не може бути вибрана для двох пріоритетів.'),
       ('AK_PUPIL_FORWARD_EMPLOYMENT_DATE', '',
        'На одну дату не може бути зареєстровано два записи про працевлаштування!'),
       ('AK_PUPIL_COMPETITION_DATE', '', 'На одну дату не може бути зареєстровано два конкурси!'),
       ('PK_PUPIL_PRIVILEGE', '', 'Цю пільгу учню вже надано.'),
       ('PK_PUPIL_DIVISION', '', 'Учень уже займається в цьому гуртку.'),
       ('CH_PUPIL_PRIVILEGE_DOC', '',
        'Поле "Номер" документа не може бути пустим, якщо заповнено "Серію".'),
       ('FK_DPARENT_TYPE_PUPIL_PARENT', 'IU', 'Такого типу родича немає.'),
       ('FK_DPARENT_TYPE_PUPIL_PARENT', 'DU', 'Тип родича вказано в анкетах родичів учнів.')
on conflict do nothing;

-- The check list's order; within a group of leaving documents one document of a kind
-- (subgroup 1: the certificate, 2: the medal); a leaving document needs its details.
update tavn.dict_pup_group_privilege set pup_group_privilege_order = pup_group_privilege_id
 where pup_group_privilege_order is null;
update tavn.dict_pup_privilege set pup_privilege_order = pup_privilege_id
 where pup_privilege_order is null;
update tavn.dict_pup_privilege
   set subgroup_id = case when pup_privilege_id in (12, 13) then 2 else 1 end,
       is_need_document = 1
 where pup_group_privilege_id in (3, 4);
