-- The demonstration school's exchange node: the school itself as a participant of the package
-- exchange with its district's department.
insert into tavn.ds_node (node_id, node_name, school_id)
values ('DEMONODE0001', 'Школа № 1 (обмін з райвно)', 1)
on conflict do nothing;
