-- The parameters of the section forms of ЗНЗ-1 (template 0, the 2008 form) and of the 83-РВК
-- used before 2012 (template 2): for each, its chapter, the group its indexes belong to and,
-- for each of its cells, the column (графа) and line (рядок) of the form. Where the official
-- text fixes a heading the parameter's comments give it; elsewhere a cell is named only by
-- its section, графа and рядок, as the parameter names number them. Only the parameters
-- whose meaning the official text fixes count anything from the school's data (their SQL is
-- set by db/seed/925_znz_counts.sql); every other cell is typed by the school.

-- Chapters. Chapter 0 is a template's general parameters (the address part), chapter 11 of
-- ЗНЗ-1 the codes of the languages and profiles of sections II and III; neither is summed
-- across schools.
insert into tavn.dict_znz_chapter (chapter_id, chapter_number, chapter_name, report_id)
values (1, 1, 'Розділ I. Контингенти учнів за класами', 0),
       (2, 2, 'Розділ II. Мова навчання та іноземні мови', 0),
       (3, 3, 'Розділ III. Розподіл учнів за профілем навчання та поглибленим вивченням предметів', 0),
       (4, 4, 'Розділ IV. Віковий склад учнів', 0),
       (5, 5, 'Розділ V. Змінність навчання та групи подовженого дня', 0),
       (6, 6, 'Розділ VI. Відомості про учнів, які закінчили даний клас і переведені до наступного класу або закінчили навчальний заклад', 0),
       (7, 7, 'Розділ VII. Відомості про класи і класи-комплекти', 0),
       (8, 8, 'Розділ VIII. Гуртки, секції, організовані закладом', 0),
       (9, 9, 'Розділ IX. Відомості про приміщення та матеріальну базу', 0),
       (10, 10, 'Розділ X. Педагогічні працівники', 0),
       (11, 0, 'Загальні параметри', 0),
       (15, 11, 'Коди мов і профілів розділів II і III', 0),
       (21, 1, 'Розділ I. Склад педагогічних працівників', 2),
       (22, 2, 'Розділ II. Розподіл учителів, які викладають окремі предмети (уключаючи директорів закладів та їх заступників)', 2),
       (23, 0, 'Загальні параметри', 2)
on conflict do nothing;

-- Index groups: 4, the class and the full years of section IV ("01_05" … "12_18");
-- 9, the numbered columns or lines of a parameter whose form names them by number only.
insert into tavn.znz_index (index_id, index_name, alias, index_group_id)
select 40000 + c * 100 + a, lpad(c::text, 2, '0') || '_' || lpad(a::text, 2, '0'),
       c || '-й клас, ' || a || ' повних років', 4
  from generate_series(1, 12) c, generate_series(5, 18) a
on conflict do nothing;

insert into tavn.znz_index (index_id, index_name, alias, index_group_id)
select 900 + n, n::text, 'Номер ' || n, 9 from generate_series(1, 30) n
on conflict do nothing;

-- One row per cell: the parameter, its template, chapter, text flag, index group and comments,
-- the cell's index name (NOINDEX for a parameter of one cell), column and line.
create temporary table znz_seed_cell (
  ord            integer generated always as identity,
  parameter_name varchar(40),
  report_id      integer,
  chapter_id     integer,
  is_text        smallint,
  index_group_id integer,
  comments       varchar(1000),
  index_name     varchar(100),
  col            integer,
  line           integer
) on commit drop;

-- ЗНЗ-1, general parameters: seven fields of the address part.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'znz1_param_' || n, 0, 11, 1, null, 'Загальні параметри, поле ' || n, 'NOINDEX', -1, n
  from generate_series(1, 7) n;

-- Section I: a column per parameter, a line per class; each of columns 01-14 also has a cell in
-- line 13 (_poch, not column 05) and in line 14 (_1dnz).
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param01_' || lpad(g::text, 2, '0'), 0, 1, 0, 1, 'Розділ I, графа ' || g, c::text, g, c
  from generate_series(1, 34) g, generate_series(1, 12) c
 where g <> 15
union all
select 'param01_' || lpad(g::text, 2, '0') || '_poch', 0, 1, 0, null::integer,
       'Розділ I, графа ' || g || ', рядок 13', 'NOINDEX', g, 13
  from generate_series(1, 14) g where g <> 5
union all
select 'param01_' || lpad(g::text, 2, '0') || '_1dnz', 0, 1, 0, null::integer,
       'Розділ I, графа ' || g || ', рядок 14', 'NOINDEX', g, 14
  from generate_series(1, 14) g
order by 1, 9;

-- Section II: a line per parameter (16 in part 1, 13 in part 2), twelve numbered columns each;
-- the language code of a line in chapter 11, column 1.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param02_1_' || lpad(r::text, 2, '0'), 0, 2, 0, 9, 'Розділ II, рядок ' || r, k::text,
       k, r
  from generate_series(1, 29) r, generate_series(1, 12) k
union all
select 'param_kod_lang_' || r, 0, 15, 0, null::integer, 'Розділ II, код мови рядка ' || r, 'NOINDEX',
       1, r
  from generate_series(1, 29) r where r not in (25, 26)
order by 1, 9;

-- Section III: a line per parameter (01-15 and 17), twelve numbered columns each; the code of
-- a profile or subject in chapter 11, column 2.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param02_2_' || lpad(r::text, 2, '0'), 0, 3, 0, 9, 'Розділ III, рядок ' || r, k::text,
       k, r
  from generate_series(1, 17) r, generate_series(1, 12) k where r <> 16
union all
select 'param_kod_' || r, 0, 15, 0, null::integer, 'Розділ III, код профілю або предмета рядка ' || r,
       'NOINDEX', 2, r
  from generate_series(1, 14) r
order by 1, 9;

-- Section IV: pupils by class (lines 1-12) and full years 5-18 (columns 1-14); three more
-- cells of line 13.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param03_1', 0, 4, 0, 4, 'Розділ IV. Кількість учнів за класами і віком (повних років)',
       lpad(c::text, 2, '0') || '_' || lpad(a::text, 2, '0'), a - 4, c
  from generate_series(1, 12) c, generate_series(5, 18) a
union all
select * from (values
  ('param03_1_15', 0, 4, 0, null::integer, 'Розділ IV, графа 15, рядок 13', 'NOINDEX', 15, 13),
  ('param03_1_16_19', 0, 4, 0, null::integer, 'Розділ IV, графа 16, рядок 13', 'NOINDEX', 16, 13),
  ('param03_1_total_girl', 0, 4, 0, null::integer, 'Розділ IV. З них дівчат', 'NOINDEX', 17, 13)) v;

-- Section V: row 01 "Усього", columns 1-7 of the official form.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param03_2_' || lpad(g::text, 2, '0'), 0, 5, 0, null::integer, h, 'NOINDEX', g, 1
  from unnest(array[
         'Навчання у 2-гу зміну: кількість класів',
         'Навчання у 2-гу зміну: у них учнів',
         'Групи подовженого дня: кількість груп',
         'Групи подовженого дня: у них учнів, усього',
         'Групи подовженого дня: з них учнів 1-4-х класів',
         'Групи подовженого дня за кошти батьків: кількість груп',
         'Групи подовженого дня за кошти батьків: у них учнів']) with ordinality t(h, g);

-- Section VI: twenty lines (in the order of the parameters' names), the thirteen columns of the
-- official form (classes 1-10, the 11th class finished, the 11th class moved up, the 12th).
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select p, 0, 6, 0, 9, 'Розділ VI, рядок ' || r, k::text, k, r::integer
  from unnest(array['param03_3', 'param03_3_02', 'param03_3_03', 'param03_3_04', 'param03_3_05',
                    'param03_3_06', 'param03_3_07', 'param03_3_08', 'param03_3_09',
                    'param03_3_10', 'param03_3_11_1', 'param03_3_11_2', 'param03_3_12_1',
                    'param03_3_12_2', 'param03_3_13', 'param03_3_14', 'param03_3_15',
                    'param03_3_16', 'param03_3_4', 'param03_3_9']) with ordinality t(p, r),
       generate_series(1, 13) k
 order by 9, 8;

-- Section VII: four lines of two columns. Section VIII: two lines, the school's own (column 1)
-- and others' (column 2).
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param03_07_0' || r || '_' || g, 0, 7, 0, null::integer,
       'Розділ VII, графа ' || g || ', рядок ' || r, 'NOINDEX', g, r
  from generate_series(1, 4) r, generate_series(1, 2) g
union all
select 'param03_5_0' || r || case g when 2 then '_other' else '' end, 0, 8, 0, null::integer,
       'Розділ VIII, графа ' || g || ', рядок ' || r, 'NOINDEX', g, r
  from generate_series(1, 2) r, generate_series(1, 2) g
order by 1;

-- Section IX: one column; line 06 has nine numbered lines (06-14) in an order of its own.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param04_1_' || lpad(r::text, 2, '0'), 0, 9, 0, null::integer, 'Розділ IX, рядок ' || r,
       'NOINDEX', -1, r
  from generate_series(1, 55) r
 where r between 1 and 5 or r between 15 and 30 or r between 34 and 51 or r between 53 and 55
union all
select 'param04_1_06', 0, 9, 0, 9, 'Розділ IX, рядки 6-14', i::text, -1, 5 + pos::integer
  from unnest(array[1, 2, 7, 3, 4, 5, 8, 9, 6]) with ordinality t(i, pos)
order by 1, 9;

-- Section X: one column of twelve lines.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'param04_2_' || lpad(r::text, 2, '0'), 0, 10, 0, null::integer, 'Розділ X, рядок ' || r,
       'NOINDEX', -1, r
  from generate_series(1, 12) r;

-- 83-РВК, general parameters.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'rvk83_param_' || n, 2, 23, 1, null, 'Загальні параметри, поле ' || n, 'NOINDEX', -1, n
  from generate_series(1, 7) n;

-- 83-РВК section I: one parameter per line and column. Lines 01-05 (directors and their
-- deputies) have columns 1-3 and 8-10, line 10 columns 1-8, line 12 (only special schools and
-- schools with special classes fill lines 12 and 13) columns 1-8, the others columns 1-7. Line
-- 09 is the sum of lines 01-08 and has no parameter.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'rvk83_1_' || lpad(r::text, 2, '0') || '_' || lpad(g::text, 2, '0'), 2, 21, 0, null::integer,
       'Розділ I, ' || coalesce(n.row_name || ' (рядок ' || lpad(r::text, 2, '0') || ')',
                                'рядок ' || lpad(r::text, 2, '0')) || ', графа ' || g,
       'NOINDEX', g, r
  from generate_series(1, 17) r
  cross join generate_series(1, 10) g
  left join (values (1, 'директори закладів I ступеня'),
                    (2, 'директори закладів I-II ступенів'),
                    (3, 'директори закладів I-III ступенів'),
                    (4, 'заступники директорів закладів I-II ступенів'),
                    (5, 'заступники директорів закладів I-III ступенів')) n(row_no, row_name)
    on n.row_no = r
 where r <> 9
   and case when r <= 5 then g in (1, 2, 3, 8, 9, 10)
            when r in (10, 12) then g <= 8
            else g <= 7 end
 order by 9, 8;

-- 83-РВК section II: nineteen lines; the first ten are the disciplines of the return (index
-- group 7), the rest are numbered only; the columns carrying a parameter are 2-4, 12-15, 17-21.
insert into znz_seed_cell (parameter_name, report_id, chapter_id, is_text, index_group_id,
                           comments, index_name, col, line)
select 'rvk83_2_' || lpad(r::text, 2, '0') || '_2', 2, 22, 0, 9,
       'Розділ II, рядок ' || lpad(r::text, 2, '0') || coalesce(' (' || zi.alias || ')', ''),
       g::text, g, r
  from generate_series(1, 19) r
  cross join unnest(array[2, 3, 4, 12, 13, 14, 15, 17, 18, 19, 20, 21]) g
  left join tavn.znz_index zi on zi.index_group_id = 7 and zi.index_id = 700 + r
 order by 9, 8;

-- The parameters, numbered in the order of their first cell.
create temporary table znz_seed_parameter on commit drop as
select (case p.report_id when 0 then 'ZNZ1PAR' else 'RVK8PAR' end)
       || lpad(row_number() over (partition by p.report_id order by p.first_ord)::text, 5, '0')
         as parameter_id,
       p.*
  from (select c.parameter_name, min(c.report_id) as report_id, min(c.chapter_id) as chapter_id,
               min(c.is_text) as is_text, min(c.index_group_id) as index_group_id,
               min(c.comments) as comments, min(c.ord) as first_ord
          from znz_seed_cell c group by c.parameter_name) p;

insert into tavn.znz_parameter (parameter_id, parameter_name, report_id, sql, is_text,
                                comments, index_group_id)
select p.parameter_id, p.parameter_name, p.report_id, null, p.is_text, p.comments,
       p.index_group_id
  from znz_seed_parameter p
on conflict do nothing;

insert into tavn.znz_link_parameter_chapter (parameter_id, chapter_id)
select p.parameter_id, p.chapter_id from znz_seed_parameter p
on conflict do nothing;

insert into tavn.znz_link_parameter_index (parameter_id, index_id, col, line)
select p.parameter_id, zi.index_id, c.col, c.line
  from znz_seed_cell c
  join znz_seed_parameter p on p.parameter_name = c.parameter_name
  join tavn.znz_index zi on zi.index_name = c.index_name
                        and (c.index_name = 'NOINDEX'
                             or zi.index_group_id = p.index_group_id)
on conflict do nothing;
