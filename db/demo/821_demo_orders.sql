-- The demonstration school's orders, one in each state: a pupil's admission being prepared,
-- an appointment under approval signed by the director, and a class's excursion accepted.
-- Their paragraphs are copies of the demonstration templates with the keyword items filled;
-- the director approves the orders made of the admission and appointment templates.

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

insert into tavn.order_paragraph (paragraph_id, order_id, order_paragraph_id, priority,
                                  is_applied, paragraph_text)
values
  ('DEMOORDPAR01', 'DEMOORDER001', 'DEMOTPL00001', 1, 0,
   pg_temp.filled('DEMOTPL00001', array[['Учень1.Клас', '5-А'],
                                        ['Учень1.ПІБ', 'Марченко Владислав Сергійович'],
                                        ['Учень1.Дата народження', '08.06.2016'],
                                        ['Учень1.Підстава', 'заява батьків']])),
  ('DEMOORDPAR02', 'DEMOORDER002', 'DEMOTPL00002', 1, 0,
   pg_temp.filled('DEMOTPL00002', array[['Співробітник1.ПІБ', 'Гнатюк Василь Олександрович'],
                                        ['Співробітник1.Посада',
                                         'Заступник директора з навчально-виховної роботи'],
                                        ['Співробітник1.Дата призначення', '01.09.2026']])),
  ('DEMOORDPAR03', 'DEMOORDER003', 'DEMOTPL00003', 1, 1,
   pg_temp.filled('DEMOTPL00003', array[['Клас1.Дата заходу', '20.09.2026'],
                                        ['Клас1.Місце', 'Київського зоопарку'],
                                        ['Клас1.Назва', '5-А'],
                                        ['Клас1.Класний керівник', 'Бондар Іван Миколайович'],
                                        ['Клас1.Кількість учнів', '24']]))
on conflict do nothing;

insert into tavn.order_paragraph_parameter (order_paragraph_parameter_id, paragraph_id,
                                            order_par_order_param_id, parameter_value,
                                            parameter_text)
values ('DEMOORDPRM01', 'DEMOORDPAR01', 'DEMOATTR0011', 'DEMOPPL00101',
        'Марченко Владислав Сергійович'),
       ('DEMOORDPRM02', 'DEMOORDPAR01', 'DEMOATTR0012', 'DEMOPPL00101', '08.06.2016'),
       ('DEMOORDPRM03', 'DEMOORDPAR01', 'DEMOATTR0013', 'DEMODEPC0501', '5-А'),
       ('DEMOORDPRM04', 'DEMOORDPAR01', 'DEMOATTR0014', 'NOVALUEKEY', 'заява батьків'),
       ('DEMOORDPRM05', 'DEMOORDPAR02', 'DEMOATTR0021', 'DEMOEMPL0012',
        'Гнатюк Василь Олександрович'),
       ('DEMOORDPRM06', 'DEMOORDPAR02', 'DEMOATTR0022', '2',
        'Заступник директора з навчально-виховної роботи'),
       ('DEMOORDPRM07', 'DEMOORDPAR02', 'DEMOATTR0023', 'NOVALUEKEY', '01.09.2026'),
       ('DEMOORDPRM08', 'DEMOORDPAR03', 'DEMOATTR0031', 'DEMODEPC0501', '5-А'),
       ('DEMOORDPRM09', 'DEMOORDPAR03', 'DEMOATTR0032', 'DEMOEMPL0001',
        'Бондар Іван Миколайович'),
       ('DEMOORDPRM10', 'DEMOORDPAR03', 'DEMOATTR0033', 'DEMODEPC0501', '24'),
       ('DEMOORDPRM11', 'DEMOORDPAR03', 'DEMOATTR0034', 'NOVALUEKEY', '20.09.2026'),
       ('DEMOORDPRM12', 'DEMOORDPAR03', 'DEMOATTR0035', 'NOVALUEKEY', 'Київського зоопарку')
on conflict do nothing;

insert into tavn.order_approve (order_id, position_id, employee_id, approve_date)
values ('DEMOORDER002', 1, 'DEMOEMPL0011', timestamp '2026-08-29 11:00:00'),
       ('DEMOORDER003', 1, 'DEMOEMPL0011', timestamp '2026-09-16 11:30:00')
on conflict do nothing;
