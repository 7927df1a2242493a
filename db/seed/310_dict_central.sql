-- The central dictionaries as every installation starts with them. Where the program's
-- design names no content (positions, states, privileges …) the rows are the ones a
-- Ukrainian school uses today (see docs/dictionaries.md).

-- 1 male, 0 female: the cards, the name lists and the division by sex read the ids so.
insert into tavn.dict_sex (sex_id, sex_name) values (1, 'чоловіча'), (0, 'жіноча')
on conflict do nothing;

-- Study years from 1990/1991 to 2035/2036: the key is the year the study year begins in. The
-- records a school keeps (its staff's attestations, retrainings and courses, its pupils'
-- histories) reach back to the early nineties, and a record is listed under its study year.
insert into tavn.dict_study_year (study_year_id, study_year_name)
select y, y || '/' || (y + 1) from generate_series(1990, 2035) y
on conflict do nothing;

-- Schools teach eleven years; parallel 12 is kept for the schools that still have it and is
-- not used until one says so (the next-year wizard turns 11-А into nothing, not into 12-А).
insert into tavn.dict_parallel (parallel_id, parallel_name, is_used)
select p, p::text, case when p = 12 then 0 else 1 end from generate_series(1, 12) p
on conflict do nothing;

insert into tavn.dict_educ_branch (educ_branch_id, educ_branch_name)
values (1, 'Мови і літератури'), (2, 'Суспільствознавство'), (3, 'Мистецтво'),
       (4, 'Математика'), (5, 'Природознавство'), (6, 'Технології'),
       (7, 'Здоров''я і фізична культура')
on conflict do nothing;

insert into tavn.dict_adv_salary_type_workbook (adv_salary_type_workbook_id,
                                                adv_salary_type_workbook_name)
values (1, 'Перевірка зошитів: 20 відсотків'), (2, 'Перевірка зошитів: 15 відсотків'),
       (3, 'Перевірка зошитів: 10 відсотків')
on conflict do nothing;

-- 12 is physical education; 66-68 are the groups of the foreign languages.
insert into tavn.dict_discipline (discipline_id, discipline_name, discipline_short_name,
                                  educ_branch_id, adv_salary_type_workbook_id)
values (1, 'Українська мова', 'Укр. мова', 1, 1), (2, 'Українська література', 'Укр. літ.', 1, 2),
       (3, 'Зарубіжна література', 'Зар. літ.', 1, 2), (4, 'Англійська мова', 'Англ. мова', 1, 2),
       (5, 'Німецька мова', 'Нім. мова', 1, 2), (6, 'Французька мова', 'Фр. мова', 1, 2),
       (7, 'Іспанська мова', 'Ісп. мова', 1, 2), (8, 'Польська мова', 'Пол. мова', 1, 2),
       (9, 'Математика', 'Матем.', 4, 1), (10, 'Алгебра', 'Алгебра', 4, 1),
       (11, 'Геометрія', 'Геом.', 4, 1), (12, 'Фізична культура', 'Фізкульт.', 7, null),
       (13, 'Історія України', 'Іст. Укр.', 2, 3), (14, 'Всесвітня історія', 'Всес. іст.', 2, 3),
       (15, 'Правознавство', 'Правозн.', 2, null), (16, 'Географія', 'Геогр.', 5, 3),
       (17, 'Біологія', 'Біол.', 5, 3), (18, 'Фізика', 'Фізика', 5, 3), (19, 'Хімія', 'Хімія', 5, 3),
       (20, 'Природознавство', 'Природозн.', 5, null), (21, 'Інформатика', 'Інформ.', 6, null),
       (22, 'Трудове навчання', 'Труд. навч.', 6, null),
       (23, 'Музичне мистецтво', 'Муз. мист.', 3, null),
       (24, 'Образотворче мистецтво', 'Обр. мист.', 3, null), (25, 'Мистецтво', 'Мист.', 3, null),
       (26, 'Основи здоров''я', 'Осн. здор.', 7, null), (27, 'Захист України', 'Захист Укр.', 7, null),
       (28, 'Я досліджую світ', 'ЯДС', 5, 3), (29, 'Астрономія', 'Астрон.', 5, null),
       (30, 'Економіка', 'Економ.', 2, null), (31, 'Технології', 'Технол.', 6, null),
       (32, 'Громадянська освіта', 'Гром. осв.', 2, null),
       (33, 'Основи християнської етики', 'Хр. етика', 2, null),
       (66, 'Іноземна мова', 'Ін. мова', 1, 2), (67, 'Друга іноземна мова', '2-а ін. мова', 1, 2),
       (68, 'Іноземна мова (поглиблено)', 'Ін. мова погл.', 1, 2)
on conflict do nothing;

insert into tavn.dict_discipline_link (discipline_link_id, over_discipline_id, sub_discipline_id)
values ('DLNK00000001', 66, 4), ('DLNK00000002', 66, 5), ('DLNK00000003', 66, 6),
       ('DLNK00000004', 66, 7), ('DLNK00000005', 67, 4), ('DLNK00000006', 67, 5),
       ('DLNK00000007', 67, 6), ('DLNK00000008', 67, 7), ('DLNK00000009', 67, 8),
       ('DLNK00000010', 68, 4), ('DLNK00000011', 68, 5)
on conflict do nothing;

insert into tavn.dict_country (country_id, country_name)
values (380, 'Україна'), (2, 'Польща'), (3, 'Молдова'), (4, 'Румунія'), (5, 'Угорщина'),
       (6, 'Словаччина'), (7, 'Грузія'), (8, 'Німеччина'), (9, 'Литва'), (10, 'Азербайджан'),
       (11, 'Вірменія'), (12, 'Казахстан'), (13, 'Ізраїль'), (14, 'Туреччина'),
       (99, 'Особа без громадянства')
on conflict do nothing;

insert into tavn.dict_qualification_level (qualification_level_id, qualification_level_name)
values (1, 'Спеціаліст'), (2, 'Спеціаліст другої категорії'),
       (3, 'Спеціаліст першої категорії'), (4, 'Спеціаліст вищої категорії')
on conflict do nothing;

insert into tavn.dict_academic_status (academic_status_id, academic_status_name)
values (1, 'Старший учитель'), (2, 'Учитель-методист'), (3, 'Вихователь-методист'),
       (4, 'Педагог-організатор-методист'), (5, 'Практичний психолог-методист'),
       (6, 'Керівник гуртка-методист')
on conflict do nothing;

insert into tavn.dict_degree (degree_id, degree_name)
values (1, 'Доктор філософії'), (2, 'Кандидат наук'), (3, 'Доктор наук')
on conflict do nothing;

-- Type 2 is the after-school group: only it may be paid for by the parents.
insert into tavn.dict_division_type (division_type_id, division_type_name)
values (1, 'Гурток'), (2, 'Група продовженого дня'), (3, 'Факультатив'),
       (4, 'Спортивна секція'), (5, 'Курс за вибором')
on conflict do nothing;

insert into tavn.dict_division_direction (division_direction_id, division_direction_name)
values (1, 'Художньо-естетичний'), (2, 'Науково-технічний'), (3, 'Фізкультурно-спортивний'),
       (4, 'Туристсько-краєзнавчий'), (5, 'Еколого-натуралістичний'),
       (6, 'Військово-патріотичний'), (7, 'Гуманітарний')
on conflict do nothing;

insert into tavn.dict_division_profile (division_profile_id, division_profile_name)
values (1, 'Загальний'), (2, 'Поглиблений'), (3, 'Профільний')
on conflict do nothing;

insert into tavn.dict_employee_state (employee_state_id, employee_state_name)
values (1, 'Працює'), (2, 'Відпустка для догляду за дитиною'), (3, 'Звільнений'),
       (4, 'Довготривала відпустка'), (5, 'Мобілізований')
on conflict do nothing;

insert into tavn.dict_employee_type (employee_type_id, employee_type_name)
values (1, 'Педагогічний працівник'), (2, 'Непедагогічний працівник'),
       (3, 'Педагогічний працівник за сумісництвом')
on conflict do nothing;

insert into tavn.dict_payment_type (payment_type_id, payment_type_name)
values (1, 'Основне місце роботи'), (2, 'За сумісництвом')
on conflict do nothing;

insert into tavn.dict_pension (pension_id, pension_name)
values (0, 'Не пенсіонер'), (1, 'Пенсіонер за віком'), (2, 'Пенсіонер за вислугою років'),
       (3, 'Пенсіонер по інвалідності')
on conflict do nothing;

insert into tavn.dict_methodical_union (methodical_union_id, methodical_union_name)
values (1, 'Вчителів початкових класів'), (2, 'Вчителів української мови та літератури'),
       (3, 'Вчителів іноземних мов'), (4, 'Вчителів математики та інформатики'),
       (5, 'Вчителів природничих дисциплін'), (6, 'Вчителів суспільних дисциплін'),
       (7, 'Вчителів фізичної культури та захисту України'), (8, 'Класних керівників')
on conflict do nothing;

insert into tavn.dict_education_type (education_type_id, education_type_name)
values (1, 'Вища (магістр)'), (2, 'Вища (спеціаліст)'), (3, 'Вища (бакалавр)'),
       (4, 'Фаховий молодший бакалавр'), (5, 'Професійно-технічна'),
       (6, 'Повна загальна середня')
on conflict do nothing;

insert into tavn.dict_position (position_id, position_name, position_short_name)
values (0, 'Посаду не визначено', 'Не визначено'),
       (1, 'Директор', 'Директор'),
       (2, 'Заступник директора з навчальної роботи', 'Заст. з НР'),
       (3, 'Заступник директора з виховної роботи', 'Заст. з ВР'),
       (4, 'Заступник директора з адміністративно-господарської роботи', 'Заст. з АГР'),
       (5, 'Вчитель', 'Вчитель'), (6, 'Вчитель початкових класів', 'Вчит. поч. кл.'),
       (7, 'Асистент вчителя', 'Асист. вчит.'), (8, 'Практичний психолог', 'Психолог'),
       (9, 'Соціальний педагог', 'Соц. педагог'), (10, 'Педагог-організатор', 'Пед.-орг.'),
       (11, 'Вихователь групи подовженого дня', 'Вихов. ГПД'),
       (12, 'Керівник гуртка', 'Кер. гуртка'), (13, 'Вчитель-логопед', 'Логопед'),
       (14, 'Бібліотекар', 'Бібліотекар'), (15, 'Секретар', 'Секретар'),
       (16, 'Лаборант', 'Лаборант'), (17, 'Сестра медична', 'Медсестра'),
       (18, 'Прибиральник службових приміщень', 'Прибиральник'), (19, 'Сторож', 'Сторож')
on conflict do nothing;

-- The program reads the ids: 0 not yet known; a pupil studies in 1, 6, 7, 8, 14 and 15
-- (15 external study, without a class); 5 and 18 finished basic and complete secondary
-- education; the rest are ways of leaving the school.
insert into tavn.dict_pupil_state (pupil_state_id, pupil_state_name)
values (0, 'невизначений'), (1, 'Навчається'), (2, 'Вибув в іншу школу'),
       (3, 'Вибув за межі України'), (4, 'Відрахований'),
       (5, 'Отримав базову середню освіту'), (6, 'Навчається за індивідуальною формою'),
       (7, 'Навчається дистанційно'), (8, 'Навчається за сімейною формою'), (9, 'Помер'),
       (10, 'Вибув до закладу професійної освіти'),
       (11, 'Вибув у зв''язку зі зміною місця проживання'),
       (12, 'Вибув до спеціального закладу освіти'), (13, 'Вибув за станом здоров''я'),
       (14, 'Навчається за педагогічним патронажем'), (15, 'Навчається екстерном'),
       (16, 'Вибув до закладу фахової передвищої освіти'),
       (17, 'Вибув без повідомлення про подальше навчання'),
       (18, 'Отримав повну загальну середню освіту')
on conflict do nothing;

insert into tavn.dict_educational_language (educational_language_id, educational_language_name)
values (1, 'Українська'), (2, 'Англійська'), (3, 'Польська'), (4, 'Угорська'),
       (5, 'Румунська'), (6, 'Кримськотатарська'), (7, 'Болгарська')
on conflict do nothing;

-- The class editor keeps in-depth disciplines for type 2 and profiles for type 3.
insert into tavn.dict_study_class_type (study_class_type_id, study_class_type_name)
values (1, 'Загальноосвітній'), (2, 'З поглибленим вивченням предметів'), (3, 'Профільний'),
       (4, 'Спеціальний'), (5, 'Вечірній'), (6, 'Інклюзивний')
on conflict do nothing;

insert into tavn.dict_parent_type (parent_type_id, parent_type_name, sex_id)
values (1, 'Мати', 0), (2, 'Батько', 1), (3, 'Опікун', 1), (4, 'Опікунка', 0),
       (5, 'Бабуся', 0), (6, 'Дідусь', 1), (7, 'Мачуха', 0), (8, 'Вітчим', 1)
on conflict do nothing;

insert into tavn.dict_study_class_profile (study_class_profile_id, study_class_profile_name)
values (1, 'Універсальний'), (2, 'Фізико-математичний'), (3, 'Українська філологія'),
       (4, 'Іноземна філологія'), (5, 'Історичний'), (6, 'Хіміко-біологічний'),
       (7, 'Інформаційно-технологічний'), (8, 'Спортивний')
on conflict do nothing;

insert into tavn.dict_attestation_type (attestation_type_id, attestation_type_name)
values (1, 'Чергова'), (2, 'Позачергова')
on conflict do nothing;

insert into tavn.dict_speciality (speciality_id, speciality_name)
values ('0', 'Не визначено'), ('011', 'Освітні, педагогічні науки'),
       ('012', 'Дошкільна освіта'), ('013', 'Початкова освіта'),
       ('014.01', 'Середня освіта (Українська мова і література)'),
       ('014.02', 'Середня освіта (Мова і література)'),
       ('014.03', 'Середня освіта (Історія)'), ('014.04', 'Середня освіта (Математика)'),
       ('014.05', 'Середня освіта (Біологія та здоров''я людини)'),
       ('014.06', 'Середня освіта (Хімія)'), ('014.07', 'Середня освіта (Географія)'),
       ('014.08', 'Середня освіта (Фізика)'), ('014.09', 'Середня освіта (Інформатика)'),
       ('014.10', 'Середня освіта (Трудове навчання та технології)'),
       ('014.11', 'Середня освіта (Фізична культура)'),
       ('014.12', 'Середня освіта (Образотворче мистецтво)'),
       ('014.13', 'Середня освіта (Музичне мистецтво)'), ('016', 'Спеціальна освіта'),
       ('053', 'Психологія'), ('231', 'Соціальна робота')
on conflict do nothing;

insert into tavn.dict_cabinet_specialization (cabinet_spec_id, cabinet_spec_name)
values (1, 'Загальний'), (2, 'Кабінет фізики'), (3, 'Кабінет хімії'),
       (4, 'Кабінет біології'), (5, 'Кабінет інформатики'), (6, 'Кабінет іноземної мови'),
       (7, 'Спортивна зала'), (8, 'Майстерня'), (9, 'Актова зала'), (10, 'Бібліотека')
on conflict do nothing;

insert into tavn.dict_government_award_type (government_award_type_id, government_award_type_name)
values (1, 'Орден'), (2, 'Медаль'), (3, 'Почесне звання'), (4, 'Відомча відзнака')
on conflict do nothing;

insert into tavn.dict_government_award (government_award_id, government_award_name,
                                        government_award_type_id)
values (1, 'Народний учитель України', 3), (2, 'Заслужений учитель України', 3),
       (3, 'Заслужений працівник освіти України', 3),
       (4, 'Орден княгині Ольги ІІІ ступеня', 1), (5, 'Орден «За заслуги» ІІІ ступеня', 1),
       (6, 'Медаль «За працю і звитягу»', 2),
       (7, 'Нагрудний знак «Відмінник освіти України»', 4),
       (8, 'Нагрудний знак «Василь Сухомлинський»', 4)
on conflict do nothing;

insert into tavn.dict_forward_employment (forward_employment_id, forward_employment_name,
                                          parallel_id)
values (1, 'Продовжує навчання в 10 класі', 9),
       (2, 'Вступив до закладу професійної (професійно-технічної) освіти', 9),
       (3, 'Вступив до закладу фахової передвищої освіти', 9),
       (4, 'Працює', 9), (5, 'Не працює і не навчається', 9),
       (11, 'Вступив до закладу вищої освіти', 11),
       (12, 'Вступив до закладу професійної (професійно-технічної) освіти після 11 класу', 11),
       (13, 'Працює після закінчення школи', 11), (14, 'Служить у Збройних Силах України', 11),
       (15, 'Не працює і не навчається після закінчення школи', 11)
on conflict do nothing;

insert into tavn.dict_emp_group_privilege (emp_group_privilege_id, emp_group_privilege_name)
values (1, 'Учасники бойових дій'), (2, 'Особи з інвалідністю'),
       (3, 'Батьки багатодітних сімей'), (4, 'Постраждалі внаслідок Чорнобильської катастрофи')
on conflict do nothing;

insert into tavn.dict_emp_privilege (emp_privilege_id, emp_privilege_name, emp_group_privilege_id)
values (1, 'Додаткова оплачувана відпустка', 1), (2, 'Скорочений робочий час', 2),
       (3, 'Додаткова відпустка на дітей', 3), (4, 'Першочергове надання відпустки', 4)
on conflict do nothing;

insert into tavn.dict_pup_privelege_type (pup_privilege_type_id, pup_privilege_type_name)
values (1, 'Соціальні пільги'), (2, 'Медичні пільги')
on conflict do nothing;

insert into tavn.dict_pup_group_privilege (pup_group_privilege_id, pup_group_privilege_name,
                                           pup_privilege_type_id)
values (1, 'Діти-сироти та діти, позбавлені батьківського піклування', 1),
       (2, 'Діти з малозабезпечених сімей', 1),
       (3, 'Документи про базову середню освіту (9 клас)', 1),
       (4, 'Документи про повну загальну середню освіту (11 клас)', 1),
       (5, 'Діти з багатодітних сімей', 1), (6, 'Діти загиблих захисників України', 1),
       (7, 'Діти внутрішньо переміщених осіб', 1), (8, 'Діти з інвалідністю', 2),
       (9, 'Діти з особливими освітніми потребами', 2)
on conflict do nothing;

-- Groups 3 and 4 hold the documents a pupil leaves with (the 9th class's and the 11th's).
insert into tavn.dict_pup_privilege (pup_privilege_id, pup_privilege_name, pup_group_privilege_id)
values (1, 'Безкоштовне харчування', 1), (2, 'Безкоштовне харчування', 2),
       (3, 'Безкоштовне відвідування гуртків', 5), (4, 'Безкоштовне харчування', 6),
       (5, 'Безкоштовне харчування', 7), (6, 'Індивідуальна програма розвитку', 9),
       (7, 'Звільнення від фізичної культури', 8),
       (8, 'Свідоцтво про базову середню освіту', 3),
       (9, 'Свідоцтво про базову середню освіту з відзнакою', 3),
       (10, 'Свідоцтво про повну загальну середню освіту', 4),
       (11, 'Свідоцтво про повну загальну середню освіту з відзнакою', 4),
       (12, 'Золота медаль "За високі досягнення у навчанні"', 4),
       (13, 'Срібна медаль "За досягнення у навчанні"', 4)
on conflict do nothing;

insert into tavn.dict_adv_salary_type (adv_salary_type_id, adv_salary_type_name, min_rate,
                                       max_rate)
values (1, 'Доплата за класне керівництво', 20, 25),
       (2, 'Доплата за перевірку зошитів', 10, 20),
       (3, 'Доплата за завідування кабінетом', 10, 15),
       (4, 'Надбавка за вислугу років', 10, 30),
       (5, 'Надбавка за престижність педагогічної праці', 5, 30),
       (6, 'Доплата за звання «Старший учитель»', 5, 5),
       (7, 'Доплата за звання «Учитель-методист»', 15, 15)
on conflict do nothing;

-- Shifts: a class studies in the first or the second one (keys below 3).
insert into tavn.dict_lesson_session (lesson_session_id, lesson_session_name, first_lesson,
                                      lesson_quantity)
values (1, 'Перша зміна', 1, 8), (2, 'Друга зміна', 6, 7), (3, 'Обидві зміни', 1, 12)
on conflict do nothing;

-- 5 is the setting JOB_MODE_ID of a new installation.
insert into tavn.dict_job_mode (job_mode_id, job_mode_name)
values (5, 'П''ятиденний навчальний тиждень'), (6, 'Шестиденний навчальний тиждень')
on conflict do nothing;

insert into tavn.dict_week_schedule (week_schedule_id, week_schedule_name)
values (1, 'Перший тиждень'), (2, 'Другий тиждень')
on conflict do nothing;

-- The weeks of the study years 2024/2025 to 2027/2028, Monday by Monday from the week of
-- 1 September to the end of June, the first and the second week in turn.
insert into tavn.dict_week (week_id, begin_date, week_schedule_id)
select row_number() over (order by w.monday)::integer, w.monday,
       (row_number() over (partition by w.study_year order by w.monday) - 1)::integer % 2 + 1
  from (select y as study_year,
               generate_series(date_trunc('week', make_date(y, 9, 1))::date,
                               make_date(y + 1, 6, 30), interval '7 days')::date as monday
          from generate_series(2024, 2027) y) w
on conflict do nothing;

insert into tavn.dict_subst_action (subst_action_id, subst_action_name)
values (1, 'Заміна вчителя'), (2, 'Заміна уроку іншою дисципліною'), (3, 'Урок скасовано'),
       (4, 'Об''єднання класів')
on conflict do nothing;

insert into tavn.dict_semester (semester_id, semester_name)
values (1, 'І семестр'), (2, 'ІІ семестр'), (3, 'Навчальний рік')
on conflict do nothing;

insert into tavn.dict_competition (competition_id, competition_name)
values (1, 'Предметна олімпіада'), (2, 'Конкурс-захист науково-дослідницьких робіт МАН'),
       (3, 'Конкурс знавців української мови імені Петра Яцика'),
       (4, 'Мовно-літературний конкурс імені Тараса Шевченка'), (5, 'Турнір юних математиків'),
       (6, 'Спортивні змагання'), (7, 'Творчий конкурс')
on conflict do nothing;

-- Marks: 1 to 12 points, and the marks that are no points. The program reads the ids: 0
-- "Відсутня" (the pupil has no mark for the period), -3 "ВОУ" (verbal assessment, only in
-- the classes of the parallels 1 and 2).
insert into tavn.dict_test_rate (test_rate_id, test_rate_name, test_rate_short_name)
select r, r || case when r = 1 then ' бал' when r < 5 then ' бали' else ' балів' end, r::text
  from generate_series(1, 12) r
on conflict do nothing;
insert into tavn.dict_test_rate (test_rate_id, test_rate_name, test_rate_short_name)
values (0, 'Відсутня', 'Відсутня'), (-1, 'Зараховано', 'зар.'), (-2, 'Звільнено', 'зв.'),
       (-3, 'Вербальне оцінювання (ВОУ)', 'ВОУ')
on conflict do nothing;
