-- A pupil with two versions of her card in its history: the first girl of the current year's
-- eighth classes came on 1 September under her former surname and address; a month later
-- (today at the latest) her surname changed with her mother's remarriage and the family moved,
-- and the card took both. The newest version is the card as it stands.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
girl as (
  select p.*, make_date(cur.y, 9, 1) as came,
         least(make_date(cur.y, 10, 2), current_date) as renamed
    from tavn.pupil p
    join tavn.department d on d.department_id = p.department_id, cur
   where p.pupil_id like 'DEMOPPN%' and p.sex_id = 0 and d.parallel_id = 8
     and d.study_year_id = cur.y
   order by p.pupil_id
   limit 1
)
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id, anketa_code, address_of_location,
                             passport_number, passport_date, passport_organ, postal_code,
                             country_id, place_type_id, phone, e_mail, note)
select g.pupil_id, v.actual_from, v.last_name, g.first_name, g.middle_name, g.department_id,
       g.school_id, v.anketa_code, v.address, g.passport_number, g.passport_date,
       g.passport_organ, v.postal_code, g.country_id, g.place_type_id, v.phone, g.e_mail, v.note
  from girl g,
       lateral (values
         (g.came, 'Савчук', 'С-' || right(g.pupil_id, 5), 'вул. Гетьмана Полуботка, 21, кв. 9',
          '03150', '+380442594417', 'Прибула з гімназії № 153 за заявою матері'),
         (g.renamed, g.last_name, g.anketa_code, g.address_of_location, g.postal_code, g.phone,
          'Прізвище змінено за свідоцтвом про зміну імені; нова адреса проживання')
       ) v(actual_from, last_name, anketa_code, address, postal_code, phone, note)
 where v.actual_from <= current_date
on conflict do nothing;
