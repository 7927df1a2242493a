-- Every key a write stores, or writes by, names a row of the caller's school: a lesson never
-- gets another school's teacher or cabinet, a child card another school's street. A database
-- may hold other schools' rows beside the school's own (what came with exchanged data, an
-- education department's schools); a row of no school (school_id null: the rows every school
-- shares, such as "not set") is everybody's. Each routine that takes such keys asks
-- pck_school_key.check right after its right, before it reads or locks anything its keys
-- name; a key that names no row passes (the routine's own checks and the foreign keys answer
-- for it).
create schema if not exists pck_school_key;

-- The school of the row a key of that kind names: (true, its school) when there is such a
-- row, (false, null) when there is none. A kind this function does not know is a programming
-- error.
create or replace function pck_school_key.school_of(i_kind text, i_key text,
                                                    out o_found boolean, out o_school integer)
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  case i_kind
    when 'employee' then
      select e.school_id into o_school from employee e where e.employee_id = i_key;
    when 'pupil' then
      select p.school_id into o_school from pupil p where p.pupil_id = i_key;
    when 'cabinet' then
      select c.school_id into o_school from cabinet c where c.cabinet_id = i_key;
    when 'department' then
      select d.school_id into o_school from department d where d.department_id = i_key;
    when 'study_group' then
      select d.school_id into o_school
        from study_group g join department d on d.department_id = g.department_id
       where g.study_group_id = i_key;
    when 'division' then
      select d.school_id into o_school from division d where d.division_id = i_key;
    when 'building' then
      select b.school_id into o_school from dict_building b where b.building_id = i_key;
    when 'building_floor' then
      select b.school_id into o_school
        from dict_building_floor b where b.building_floor_id = i_key;
    when 'floor' then
      select f.school_id into o_school from dict_floor f where f.floor_id = i_key;
    when 'street' then
      select s.school_id into o_school from dict_street s where s.street_id = i_key;
    when 'why_not_study' then
      select w.school_id into o_school from dict_why_not_study w where w.why_not_study_id = i_key;
    when 'att_course' then
      select c.school_id into o_school from dict_att_course c where c.att_course_id = i_key;
    when 'custom_speciality' then
      select c.school_id into o_school
        from dict_custom_speciality c where c.custom_speciality_id = i_key;
    when 'custom_vnz' then
      select c.school_id into o_school from dict_custom_vnz c where c.custom_vnz_id = i_key;
    when 'divide_type' then
      select t.school_id into o_school from dict_divide_type t where t.divide_type_id = i_key;
    when 'divide' then
      select t.school_id into o_school
        from divide d join dict_divide_type t on t.divide_type_id = d.divide_type_id
       where d.divide_id = i_key;
    when 'educ_commission' then
      select c.school_id into o_school
        from dict_educ_commission c where c.educ_commission_id = i_key;
    when 'org_attestation' then
      select o.school_id into o_school
        from dict_org_attestation o where o.org_attestation_id = i_key;
    when 'org_retraining' then
      select o.school_id into o_school
        from dict_org_retraining o where o.org_retraining_id = i_key;
    when 'position_job' then
      select p.school_id into o_school from dict_position_job p where p.position_job_id = i_key;
    when 'emp_attestation' then
      select a.school_id into o_school from emp_attestation a where a.emp_attestation_id = i_key;
    when 'emp_att_course' then
      select a.school_id into o_school from emp_att_course a where a.emp_course_id = i_key;
    when 'emp_retraining' then
      select r.school_id into o_school from emp_retraining r where r.emp_retraining_id = i_key;
    when 'emp_disc_group' then
      select e.school_id into o_school
        from emp_disc_group x join employee e on e.employee_id = x.employee_id
       where x.emp_disc_group_id = i_key;
    when 'emp_discipline' then
      select e.school_id into o_school
        from emp_discipline x join employee e on e.employee_id = x.employee_id
       where x.emp_discipline_id = i_key;
    when 'emp_educ_discipline' then
      select e.school_id into o_school
        from emp_educ_discipline x join employee e on e.employee_id = x.employee_id
       where x.emp_educ_discipline_id = i_key;
    when 'emp_education' then
      select e.school_id into o_school
        from emp_education x join employee e on e.employee_id = x.employee_id
       where x.emp_education_id = i_key;
    when 'emp_gov_award' then
      select e.school_id into o_school
        from emp_gov_award x join employee e on e.employee_id = x.employee_id
       where x.emp_gov_award_id = i_key;
    when 'emp_position' then
      select e.school_id into o_school
        from hist_emp_position x join employee e on e.employee_id = x.employee_id
       where x.emp_position_id = i_key;
    when 'list_staff' then
      select l.school_id into o_school from list_staff l where l.list_staff_id = i_key;
    when 'pupil_parent' then
      select p.school_id into o_school
        from pupil_parent x join pupil p on p.pupil_id = x.pupil_id
       where x.pupil_parent_id = i_key;
    when 'pupil_competition' then
      select p.school_id into o_school
        from pupil_competition x join pupil p on p.pupil_id = x.pupil_id
       where x.pupil_competition_id = i_key;
    when 'pupil_discipline_link' then
      select p.school_id into o_school
        from pupil_discipline_link x join pupil p on p.pupil_id = x.pupil_id
       where x.pupil_discipline_link_id = i_key;
    when 'pupil_forward_employment' then
      select p.school_id into o_school
        from pupil_forward_employment x join pupil p on p.pupil_id = x.pupil_id
       where x.pupil_forw_emp_id = i_key;
    when 'mc_alien' then
      -- A child of the micro-district: his card (mc_alien) and his register row (mc_child)
      -- share the key.
      select a.school_id into o_school
        from mc_alien a
       where a.mc_alien_id = i_key
          or a.mc_alien_id = (select c.mc_alien_id from mc_child c where c.mc_child_id = i_key)
       limit 1;
    when 'mc_interview' then
      select a.school_id into o_school
        from mc_interview i
        join mc_child c on c.mc_child_id = i.mc_child_id
        join mc_alien a on a.mc_alien_id = c.mc_alien_id
       where i.mc_interview_id = i_key;
    when 'mc_near_school' then
      select n.school_id into o_school
        from mc_near_school n where n.mc_near_school_id::text = i_key;
    when 'study_plan' then
      select p.school_id into o_school from study_plan p where p.study_plan_id = i_key;
    when 'study_plan_typical' then
      select p.school_id into o_school
        from study_plan_typical p where p.study_plan_typical_id = i_key;
    when 'study_plan_discipline' then
      select p.school_id into o_school
        from study_plan_discipline x join study_plan p on p.study_plan_id = x.study_plan_id
       where x.study_plan_discipline_id = i_key;
    when 'lesson' then
      -- A dated lesson, or the lesson of a weekly timetable (the individual lessons name
      -- either): the school of its group, else of its teacher, else of its cabinet.
      select coalesce(dg.school_id, e.school_id, c.school_id) into o_school
        from (select l.study_group_id, l.employee_id, l.cabinet_id
                from lesson l where l.lesson_id = i_key
              union all
              select s.study_group_id, s.employee_id, s.cabinet_id
                from schedule s where s.schedule_id = i_key) x
        left join study_group g on g.study_group_id = x.study_group_id
        left join department dg on dg.department_id = g.department_id
        left join employee e on e.employee_id = x.employee_id
        left join cabinet c on c.cabinet_id = x.cabinet_id
       limit 1;
    when 'individual_lesson' then
      select p.school_id into o_school
        from (select i.pupil_id from individual_lesson i where i.individual_lesson_id = i_key
              union all
              select s.pupil_id from sch_individual_lesson s
               where s.sch_individual_lesson_id = i_key) x
        join pupil p on p.pupil_id = x.pupil_id
       limit 1;
    when 'ds_node' then
      select n.school_id into o_school from ds_node n where n.node_id = i_key;
    when 'order' then
      select o.school_id into o_school from order_tbl o where o.order_id = i_key;
    when 'order_paragraph' then
      select o.school_id into o_school
        from order_paragraph p join order_tbl o on o.order_id = p.order_id
       where p.paragraph_id = i_key;
    when 'order_value' then
      select o.school_id into o_school
        from order_paragraph_parameter v
        join order_paragraph p on p.paragraph_id = v.paragraph_id
        join order_tbl o on o.order_id = p.order_id
       where v.order_paragraph_parameter_id = i_key;
    when 'order_type' then
      select t.school_id into o_school from dict_order_type t where t.order_type_id = i_key;
    when 'order_numerator' then
      select n.school_id into o_school
        from dict_order_numerator n where n.order_numerator_id = i_key;
    when 'reserved_number' then
      select n.school_id into o_school
        from counter_reserved_number r
        join dict_order_numerator n on n.order_numerator_id = r.order_numerator_id
       where r.reserved_number_id = i_key;
    when 'header_footer' then
      select h.school_id into o_school
        from dict_order_header_footer h where h.header_footer_id = i_key;
    when 'order_template' then
      select t.school_id into o_school
        from dict_order_paragraph t where t.order_paragraph_id = i_key;
    when 'order_instance' then
      select t.school_id into o_school
        from dict_order_instance_entity i
        join dict_order_paragraph t on t.order_paragraph_id = i.order_paragraph_id
       where i.instance_entity_id = i_key;
    when 'order_attribute' then
      select t.school_id into o_school
        from dict_order_paragraph_prm a
        join dict_order_instance_entity i on i.instance_entity_id = a.instance_entity_id
        join dict_order_paragraph t on t.order_paragraph_id = i.order_paragraph_id
       where a.order_par_order_prm_id = i_key;
    else
      raise exception 'pck_school_key.school_of: unknown kind %', i_kind;
  end case;
  o_found := found;
end;
$$;

-- What the message calls a row of each kind.
create or replace function pck_school_key.kind_name(i_kind text)
returns text
language sql
immutable
as $$
  select case i_kind
           when 'employee' then 'Співробітник'
           when 'pupil' then 'Учень'
           when 'cabinet' then 'Кабінет'
           when 'department' then 'Клас'
           when 'study_group' then 'Навчальна група'
           when 'division' then 'ГПД, гурток чи факультатив'
           when 'building' then 'Корпус'
           when 'building_floor' then 'Поверх корпусу'
           when 'floor' then 'Поверх'
           when 'street' then 'Вулиця'
           when 'why_not_study' then 'Причина, з якої дитина не навчається,'
           when 'att_course' then 'Курс підвищення кваліфікації'
           when 'custom_speciality' then 'Спеціальність'
           when 'custom_vnz' then 'Навчальний заклад'
           when 'divide_type' then 'Тип поділу класу'
           when 'divide' then 'Поділ класу'
           when 'educ_commission' then 'Атестаційна комісія'
           when 'org_attestation' then 'Атестаційна організація'
           when 'org_retraining' then 'Організація перепідготовки'
           when 'position_job' then 'Посада батьків'
           when 'study_plan' then 'Навчальний план'
           when 'study_plan_typical' then 'Типовий навчальний план'
           when 'study_plan_discipline' then 'Дисципліна навчального плану'
           when 'lesson' then 'Урок'
           when 'individual_lesson' then 'Індивідуальний урок'
           when 'mc_alien' then 'Дитина мікрорайону'
           when 'mc_interview' then 'Опитування дитини мікрорайону'
           when 'mc_near_school' then 'Сусідня школа'
           when 'ds_node' then 'Вузол обміну'
           when 'list_staff' then 'Посада штатного розкладу'
           when 'order' then 'Наказ'
           when 'order_paragraph' then 'Параграф наказу'
           when 'order_value' then 'Значення реквізиту параграфа'
           when 'order_type' then 'Тип наказу'
           when 'order_numerator' then 'Нумератор'
           when 'reserved_number' then 'Резервний номер нумератора'
           when 'header_footer' then 'Заголовок/підвал наказу'
           when 'order_template' then 'Шаблон параграфу'
           when 'order_instance' then 'Екземпляр сутності шаблону'
           when 'order_attribute' then 'Реквізит шаблону'
           else 'Запис'
         end
$$;

-- The keys as pairs of kind and key ('employee', i_employee_id, 'cabinet', i_cabinet_id, ...):
-- refused (cnstErrOtherSchoolKey) when one names a row of another school than the
-- installation's. A null key is no key.
create or replace function pck_school_key.check(variadic i_keys text[])
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_own integer := pck_setting.get_school_id();
  v_found boolean;
  v_school integer;
  i integer;
begin
  for i in 1 .. coalesce(array_length(i_keys, 1), 0) / 2 loop
    continue when i_keys[2 * i] is null;
    select s.o_found, s.o_school into v_found, v_school
      from pck_school_key.school_of(i_keys[2 * i - 1], i_keys[2 * i]) s;
    if v_found and v_school is not null and v_school is distinct from v_own then
      perform pck_error.raise_application_error(-20127,
        format('%s з ключем %s належить іншій школі: записати його тут не можна.',
               pck_school_key.kind_name(i_keys[2 * i - 1]), i_keys[2 * i]));
    end if;
  end loop;
end;
$$;

-- The same for a list of keys of one kind (the pupils a wizard moves, ...).
create or replace function pck_school_key.check_list(i_kind text, i_keys anyarray)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_key text;
begin
  for v_key in select btrim(k::text) from unnest(i_keys) k loop
    perform pck_school_key.check(i_kind, v_key);
  end loop;
end;
$$;
