-- The demonstration school's paragraph templates, one of each kind: a pupil's admission, an
-- appointment to a position and a class's excursion (its class, teacher and pupils in a table).
-- Their texts are RTF with keyword items (links to bookmarks named by the attributes' keys); the
-- counts of the attributes are those of their items in the text.

-- Text as RTF: every character beyond ASCII as \uN with "?" for readers that know no \u.
create function pg_temp.rtf(i_text text) returns text language sql immutable as $$
  select string_agg(case when ascii(c) < 128
                         then replace(replace(replace(c, '\', '\\'), '{', '\{'), '}', '\}')
                         else '\u' || ascii(c) || '?' end, '' order by n)
    from unnest(string_to_array(i_text, null)) with ordinality as u(c, n)
$$;
create function pg_temp.run(i_text text) returns text language sql immutable as $$
  select '{\f0\fs24 ' || pg_temp.rtf(i_text) || '}'
$$;
create function pg_temp.kw(i_tag text, i_caption text) returns text language sql immutable as $$
  select '{\field{\*\fldinst HYPERLINK \\l "' || i_tag || '"}{\fldrslt {\f0\fs24\b\ul '
         || pg_temp.rtf(i_caption) || '}}}'
$$;
create function pg_temp.doc(i_body text) returns text language sql immutable as $$
  select '{\rtf1\ansi\ansicpg1251\deff0\uc1{\fonttbl{\f0\fcharset204 Arial;}}'
         || '{\colortbl;\red0\green0\blue0;}' || chr(10) || i_body || '}'
$$;
create function pg_temp.para(i_body text, i_align text default 'qj') returns text
language sql immutable as $$ select '\pard\plain\' || i_align || ' ' || i_body || '\par' || chr(10) $$;
create function pg_temp.cell(i_body text) returns text language sql immutable as $$
  select '\pard\plain\intbl\ql ' || i_body || '\cell '
$$;
create function pg_temp.row3(a text, b text, c text) returns text language sql immutable as $$
  select '\trowd\clbrdrt\brdrs\brdrw15\brdrcf1\clbrdrl\brdrs\brdrw15\brdrcf1\clbrdrb\brdrs'
         || '\brdrw15\brdrcf1\clbrdrr\brdrs\brdrw15\brdrcf1\cellx2800\clbrdrt\brdrs\brdrw15'
         || '\brdrcf1\clbrdrl\brdrs\brdrw15\brdrcf1\clbrdrb\brdrs\brdrw15\brdrcf1\clbrdrr\brdrs'
         || '\brdrw15\brdrcf1\cellx6800\clbrdrt\brdrs\brdrw15\brdrcf1\clbrdrl\brdrs\brdrw15'
         || '\brdrcf1\clbrdrb\brdrs\brdrw15\brdrcf1\clbrdrr\brdrs\brdrw15\brdrcf1\cellx9000 '
         || pg_temp.cell(a) || pg_temp.cell(b) || pg_temp.cell(c) || '\row' || chr(10)
$$;

insert into tavn.dict_order_paragraph (order_paragraph_id, order_paragraph_name, doc_paragraph,
                                       paragraph_type_id, is_used, school_id)
values
  ('DEMOTPL00001', 'Зарахування учня', pg_temp.doc(
     pg_temp.para(pg_temp.run('Зарахувати до складу учнів ')
                  || pg_temp.kw('DEMOATTR0013', 'Учень1.Клас') || pg_temp.run(' ')
                  || pg_temp.kw('DEMOATTR0011', 'Учень1.ПІБ') || pg_temp.run(', ')
                  || pg_temp.kw('DEMOATTR0012', 'Учень1.Дата народження')
                  || pg_temp.run(' року народження, з %ДАТА.'))
     || pg_temp.para(pg_temp.run('Підстава: ') || pg_temp.kw('DEMOATTR0014', 'Учень1.Підстава')
                     || pg_temp.run('.'))), 2, 1, 1),
  ('DEMOTPL00002', 'Призначення на посаду', pg_temp.doc(
     pg_temp.para(pg_temp.run('Призначити ') || pg_temp.kw('DEMOATTR0021', 'Співробітник1.ПІБ')
                  || pg_temp.run(' на посаду ')
                  || pg_temp.kw('DEMOATTR0022', 'Співробітник1.Посада') || pg_temp.run(' з ')
                  || pg_temp.kw('DEMOATTR0023', 'Співробітник1.Дата призначення')
                  || pg_temp.run('.'))
     || pg_temp.para(pg_temp.run('Підстава: заява працівника.'))), 3, 1, 1),
  ('DEMOTPL00003', 'Екскурсія класу', pg_temp.doc(
     pg_temp.para(pg_temp.run('Організувати ') || pg_temp.kw('DEMOATTR0034', 'Клас1.Дата заходу')
                  || pg_temp.run(' екскурсію до ') || pg_temp.kw('DEMOATTR0035', 'Клас1.Місце')
                  || pg_temp.run(' для учнів:'))
     || pg_temp.row3(pg_temp.run('Клас'), pg_temp.run('Класний керівник'),
                     pg_temp.run('Учнів'))
     || pg_temp.row3(pg_temp.kw('DEMOATTR0031', 'Клас1.Назва'),
                     pg_temp.kw('DEMOATTR0032', 'Клас1.Класний керівник'),
                     pg_temp.kw('DEMOATTR0033', 'Клас1.Кількість учнів'))
     || pg_temp.para(pg_temp.run('Відповідальність за життя і здоров''я учнів покласти на '
                                 || 'класного керівника.'))), 4, 1, 1)
on conflict do nothing;

insert into tavn.dict_order_instance_entity (instance_entity_id, order_entity_id,
                                             order_paragraph_id, number_instance)
values ('DEMOINST0001', 3, 'DEMOTPL00001', 1), ('DEMOINST0002', 2, 'DEMOTPL00002', 1),
       ('DEMOINST0003', 4, 'DEMOTPL00003', 1)
on conflict do nothing;

insert into tavn.dict_order_paragraph_prm (order_par_order_prm_id, instance_entity_id,
                                           order_parameter_id, parameter_order)
values ('DEMOATTR0011', 'DEMOINST0001', 301, 1), ('DEMOATTR0012', 'DEMOINST0001', 303, 1),
       ('DEMOATTR0013', 'DEMOINST0001', 304, 1), ('DEMOATTR0014', 'DEMOINST0001', 305, 1),
       ('DEMOATTR0021', 'DEMOINST0002', 201, 1), ('DEMOATTR0022', 'DEMOINST0002', 203, 1),
       ('DEMOATTR0023', 'DEMOINST0002', 204, 1),
       ('DEMOATTR0031', 'DEMOINST0003', 401, 1), ('DEMOATTR0032', 'DEMOINST0003', 402, 1),
       ('DEMOATTR0033', 'DEMOINST0003', 403, 1), ('DEMOATTR0034', 'DEMOINST0003', 404, 1),
       ('DEMOATTR0035', 'DEMOINST0003', 405, 1)
on conflict do nothing;
