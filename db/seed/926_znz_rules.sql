-- The correctness rules of the section forms that the forms' own wording implies. Section V of
-- ЗНЗ-1 (2008): графа 5 "з них учнів 1-4-х класів" is a part of графа 4 "у них учнів - усього"
-- of the after-school groups, so it cannot exceed it.
insert into tavn.dict_znz_rule (rule_id, report_id, rule_text, rule_view, is_strict)
values (1001, 0, '{param03_2_05} <= {param03_2_04}',
        'Розділ V: учні 1-4-х класів у групах подовженого дня (гр.5) <= усього учнів у групах '
        '(гр.4) (за заголовком графи 5 "з них")', 1)
on conflict do nothing;
