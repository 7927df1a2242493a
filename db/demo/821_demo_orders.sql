-- The demonstration school's orders, one in each state: a pupil's admission being prepared,
-- an appointment under approval signed by the director, and a class's excursion accepted.
-- Their paragraphs are copies of the demonstration templates with the keyword items filled
-- as the program fills them (below); the director approves the orders made of the admission
-- and appointment templates.

create or replace function pg_temp.rtf(i_text text) returns text language sql immutable as $$
  select string_agg(case when ascii(c) < 128
                         then replace(replace(replace(c, '\', '\\'), '{', '\{'), '}', '\}')
                         else '\u' || ascii(c) || '?' end, '' order by n)
    from unnest(string_to_array(i_text, null)) with ordinality as u(c, n)
$$;

-- A template's text with the captions of its keyword items replaced by the values.
create or replace function pg_temp.filled(i_template varchar, i_values text[][]) returns text
language plpgsql stable as $$
declare
  v_text text;
  i integer;
begin
  select doc_paragraph into v_text from tavn.dict_order_paragraph
   where order_paragraph_id = i_template;
  for i in 1 .. array_length(i_values, 1) loop
    v_text := replace(v_text, '\b\ul ' || pg_temp.rtf(i_values[i][1]) || '}',
                      '\b\ul ' || pg_temp.rtf(i_values[i][2]) || '}');
  end loop;
  return v_text;
end;
$$;

insert into tavn.order_paragraph_position (order_paragraph_id, position_id,
                                           order_position_operation_id, is_default)
values ('DEMOTPL00001', 1, 2, 1), ('DEMOTPL00002', 1, 2, 1), ('DEMOTPL00003', 1, 2, 1),
       ('DEMOTPL00003', 2, 1, 0)
on conflict do nothing;

insert into tavn.order_tbl (order_id, order_descr, order_type_id, order_state_id, order_date,
                            approve_date, order_series, order_number, doc_header, doc_footer,
                            doc_margin, school_id)
select o.order_id, o.descr, o.type_id, o.state_id, o.order_date, o.approve_date, o.series,
       o.number, h.header_footer_text, f.header_footer_text, 'L=38,R=19,T=38,B=38,M=794', 1
  from (values
    ('DEMOORDER001', 'Про зарахування до 5-А класу', 'DEMOORDTYP02', 1,
     timestamp '2026-09-01 09:00:00', null::timestamp, null, '12-у'),
    ('DEMOORDER002', 'Про призначення заступника директора', 'DEMOORDTYP01', 2,
     timestamp '2026-08-28 10:00:00', null::timestamp, null, '41-од'),
    ('DEMOORDER003', 'Про екскурсію 5-А класу', 'DEMOORDTYP01', 3,
     timestamp '2026-09-15 08:30:00', timestamp '2026-09-16 12:00:00', null, '45-од'))
    o(order_id, descr, type_id, state_id, order_date, approve_date, series, number)
  join tavn.dict_order_header_footer h on h.header_footer_id = 'DEMOHDRFTR01'
  join tavn.dict_order_header_footer f on f.header_footer_id = 'DEMOHDRFTR03'
on conflict do nothing;

-- The values of the paragraphs, as the paragraph filling gives them: an attribute of the
-- record chosen (a pupil, an employee, a class) is read by the value query of its entity, the
-- one the program runs, with the columns the attribute names for its id and its text; a
-- position is picked from its dictionary; a date, a place or a reason is typed (no key of its
-- own). So the orders say what the school's data says (the class's pupils counted, the
-- position's name as the dictionary has it).
create function pg_temp.read_value(i_attr varchar, i_key varchar, out o_id text,
                                   out o_text text)
language plpgsql as $$
declare
  v_sql text;
  v_id_field varchar;
  v_value_field varchar;
  v_row jsonb;
begin
  select doe.select_sql, dop.sql_id_field, dop.sql_value_field
    into v_sql, v_id_field, v_value_field
    from tavn.dict_order_paragraph_prm dopp
    join tavn.dict_order_parameter dop on dop.order_parameter_id = dopp.order_parameter_id
    join tavn.dict_order_entity doe on doe.order_entity_id = dop.order_entity_id
   where dopp.order_par_order_prm_id = i_attr;
  execute format('select to_jsonb(q) from (%s) q limit 1', replace(v_sql, ':entity_id', '$1'))
     into v_row using i_key;
  o_id := coalesce(v_row ->> lower(v_id_field), '[нема даних]');
  o_text := coalesce(v_row ->> lower(v_value_field), '[нема даних]');
end;
$$;

-- What the user chose for each attribute: a record (read), a position (the dictionary's) or a
-- typed text; the caption is the keyword item's in the template.
create temporary table demo_order_value (
  n integer, paragraph_id varchar(12), template_id varchar(12), attr_id varchar(12),
  caption text, value_id text, value_text text);
insert into demo_order_value (n, paragraph_id, template_id, attr_id, caption, value_id,
                              value_text)
select v.n, v.paragraph_id, v.template_id, v.attr_id, v.caption,
       coalesce(r.o_id, p.position_id::text, 'NOVALUEKEY'),
       coalesce(r.o_text, p.position_name, v.typed)
  from (values
    (1, 'DEMOORDPAR01', 'DEMOTPL00001', 'DEMOATTR0011', 'Учень1.ПІБ', 'DEMOPPL00101', null::integer, null),
    (2, 'DEMOORDPAR01', 'DEMOTPL00001', 'DEMOATTR0012', 'Учень1.Дата народження', 'DEMOPPL00101', null, null),
    (3, 'DEMOORDPAR01', 'DEMOTPL00001', 'DEMOATTR0013', 'Учень1.Клас', 'DEMOPPL00101', null, null),
    (4, 'DEMOORDPAR01', 'DEMOTPL00001', 'DEMOATTR0014', 'Учень1.Підстава', null, null, 'заява батьків'),
    (5, 'DEMOORDPAR02', 'DEMOTPL00002', 'DEMOATTR0021', 'Співробітник1.ПІБ', 'DEMOEMPL0012', null, null),
    (6, 'DEMOORDPAR02', 'DEMOTPL00002', 'DEMOATTR0022', 'Співробітник1.Посада', null, 2, null),
    (7, 'DEMOORDPAR02', 'DEMOTPL00002', 'DEMOATTR0023', 'Співробітник1.Дата призначення', null, null, '01.09.2026'),
    (8, 'DEMOORDPAR03', 'DEMOTPL00003', 'DEMOATTR0031', 'Клас1.Назва', 'DEMODEPC0501', null, null),
    (9, 'DEMOORDPAR03', 'DEMOTPL00003', 'DEMOATTR0032', 'Клас1.Класний керівник', 'DEMODEPC0501', null, null),
    (10, 'DEMOORDPAR03', 'DEMOTPL00003', 'DEMOATTR0033', 'Клас1.Кількість учнів', 'DEMODEPC0501', null, null),
    (11, 'DEMOORDPAR03', 'DEMOTPL00003', 'DEMOATTR0034', 'Клас1.Дата заходу', null, null, '20.09.2026'),
    (12, 'DEMOORDPAR03', 'DEMOTPL00003', 'DEMOATTR0035', 'Клас1.Місце', null, null, 'Київського зоопарку'))
    v(n, paragraph_id, template_id, attr_id, caption, entity_key, position_id, typed)
  left join lateral pg_temp.read_value(v.attr_id, v.entity_key) r on v.entity_key is not null
  left join tavn.dict_position p on p.position_id = v.position_id;

insert into tavn.order_paragraph (paragraph_id, order_id, order_paragraph_id, priority,
                                  is_applied, paragraph_text)
select p.paragraph_id, p.order_id, p.template_id, 1, p.is_applied,
       pg_temp.filled(p.template_id,
                      (select array_agg(array[v.caption, v.value_text] order by v.n)
                         from demo_order_value v where v.paragraph_id = p.paragraph_id))
  from (values ('DEMOORDPAR01', 'DEMOORDER001', 'DEMOTPL00001', 0),
               ('DEMOORDPAR02', 'DEMOORDER002', 'DEMOTPL00002', 0),
               ('DEMOORDPAR03', 'DEMOORDER003', 'DEMOTPL00003', 1))
       p(paragraph_id, order_id, template_id, is_applied)
on conflict do nothing;

insert into tavn.order_paragraph_parameter (order_paragraph_parameter_id, paragraph_id,
                                            order_par_order_param_id, parameter_value,
                                            parameter_text)
select 'DEMOORDPRM' || lpad(v.n::text, 2, '0'), v.paragraph_id, v.attr_id, v.value_id,
       v.value_text
  from demo_order_value v
on conflict do nothing;

drop table demo_order_value;

insert into tavn.order_approve (order_id, position_id, employee_id, approve_date)
values ('DEMOORDER002', 1, 'DEMOEMPL0011', timestamp '2026-08-29 11:00:00'),
       ('DEMOORDER003', 1, 'DEMOEMPL0011', timestamp '2026-09-16 11:30:00')
on conflict do nothing;
