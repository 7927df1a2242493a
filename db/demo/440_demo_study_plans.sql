-- The demonstration school's study plans: the ministry's typical plan of the previous and
-- the current study year (centralised), a typical plan of the school's own that it no longer
-- uses, and for each year one study plan per parallel 1 to 11 built on the ministry's plan
-- (the invariant hours at the typical lower bounds, a variative discipline from the fifth
-- parallel), chosen by the year's classes.
create temporary table demo_years on commit drop as
select y.study_year_id,
       case when y.study_year_id = cur.y then 'C' else 'P' end as tag
  from (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur,
       tavn.dict_study_year y
 where y.study_year_id in (cur.y - 1, cur.y);

insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
                                     study_year_id, is_centralized, is_used, school_id)
select 'DEMOSPT' || y.tag || '0001', 'Типовий навчальний план загальної середньої освіти',
       y.study_year_id, 1, 1, null
  from demo_years y
union all
select 'DEMOSPT' || y.tag || '0002', 'Типовий план школи з поглибленим вивченням мов',
       y.study_year_id, 0, 0, 1
  from demo_years y where y.tag = 'P'
on conflict do nothing;

-- Discipline, first and last parallel, lower and upper bound.
create temporary table demo_typical_hours on commit drop as
select * from (values
  (1, 1, 4, 5.0, 7.0), (1, 5, 9, 3.5, 4.0), (1, 10, 11, 2.0, 2.0),
  (2, 5, 9, 2.0, 2.5), (2, 10, 11, 2.0, 2.0),
  (3, 5, 9, 2.0, 2.0), (3, 10, 11, 1.0, 1.0),
  (66, 1, 4, 2.0, 3.0), (66, 5, 11, 3.0, 3.0),
  (9, 1, 4, 3.5, 4.0), (9, 5, 6, 4.0, 4.0),
  (10, 7, 9, 2.0, 2.5), (10, 10, 11, 3.0, 3.0),
  (11, 7, 9, 2.0, 2.0), (11, 10, 11, 2.0, 2.0),
  (28, 1, 4, 3.0, 3.5),
  (13, 5, 9, 1.0, 1.5), (13, 10, 11, 1.5, 1.5),
  (14, 7, 11, 1.0, 1.0),
  (16, 6, 9, 2.0, 2.0), (16, 10, 10, 1.5, 1.5),
  (17, 7, 9, 2.0, 2.0), (17, 10, 11, 2.0, 2.0),
  (18, 7, 9, 2.0, 3.0), (18, 10, 11, 3.0, 3.0),
  (19, 7, 9, 2.0, 2.0), (19, 10, 11, 2.0, 2.0),
  (21, 2, 9, 1.0, 1.0), (21, 10, 11, 1.5, 1.5),
  (25, 1, 9, 2.0, 2.0),
  (31, 1, 9, 1.0, 1.5),
  (26, 5, 9, 1.0, 1.0),
  (27, 10, 11, 1.5, 1.5),
  (12, 1, 11, 3.0, 3.0),
  (-2, 1, 1, 1.0, 1.0), (-2, 2, 4, 2.0, 2.0), (-2, 5, 9, 3.0, 3.0), (-2, 10, 11, 7.0, 7.0)
) h(discipline_id, parallel_from, parallel_to, lower_bound, upper_bound);

insert into tavn.study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
                                            discipline_id, parallel_id, lower_bound,
                                            upper_bound)
select tavn.get_unique_12(), spt.study_plan_typical_id, h.discipline_id, p.parallel_id,
       h.lower_bound, h.upper_bound
  from tavn.study_plan_typical spt
  join demo_typical_hours h on true
  join generate_series(1, 11) p(parallel_id)
    on p.parallel_id between h.parallel_from and h.parallel_to
 where spt.study_plan_typical_id like 'DEMOSPT%'
on conflict do nothing;

insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
select 'DEMOSPL' || y.tag || lpad(p.parallel_id::text, 2, '0') || '00',
       'Навчальний план ' || p.parallel_id || '-х класів', 'DEMOSPT' || y.tag || '0001', 1,
       y.study_year_id, p.parallel_id
  from demo_years y, generate_series(1, 11) p(parallel_id)
on conflict do nothing;

-- The invariant hours at the lower bounds of the typical plan.
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1, hour_half_year2)
select tavn.get_unique_12(), sp.study_plan_id, sptd.discipline_id, sptd.lower_bound,
       sptd.lower_bound
  from tavn.study_plan sp
  join tavn.study_plan_typ_discipline sptd
    on sptd.study_plan_typical_id = sp.study_plan_typical_id
   and sptd.parallel_id = sp.parallel_id
 where sp.study_plan_id like 'DEMOSPL%' and sptd.discipline_id > 0
on conflict do nothing;

-- The variative part: Christian ethics in the fifth to ninth parallel, economics in the
-- senior ones.
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        extra_hour_half_year1, extra_hour_half_year2)
select tavn.get_unique_12(), sp.study_plan_id,
       case when sp.parallel_id >= 10 then 30 else 33 end, 1, 1
  from tavn.study_plan sp
 where sp.study_plan_id like 'DEMOSPL%' and sp.parallel_id >= 5
on conflict do nothing;

update tavn.department d
   set study_plan_id = 'DEMOSPL' || substr(d.department_id, 8, 1)
                       || lpad(d.parallel_id::text, 2, '0') || '00'
 where d.department_id like 'DEMODEP%' and d.study_plan_id is null
   and d.parallel_id between 1 and 11;
